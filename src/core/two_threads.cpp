/*
 * Keeps one helper thread alive and runs a callable on it and on the caller at the same time, as
 * work(1) and work(0). Run publishes the callable's address under the mutex, and Serve clears it
 * when its half ends, which is what Run waits for. The callable must therefore outlive only the
 * call to Run.
 */
#include "two_threads.h"

namespace tavrel {

TwoThreads::TwoThreads() : other_([this] { Serve(); }) {}

TwoThreads::~TwoThreads() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  other_.join();
}

void TwoThreads::Run(const std::function<void(unsigned)>& work) {
  {
    const std::lock_guard lock(mutex_);
    work_ = &work;
    otherFailure_ = nullptr;
  }
  changed_.notify_all();
  std::exception_ptr failure;
  try {
    work(0);
  } catch (...) {
    failure = std::current_exception();
  }
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return work_ == nullptr; });
  // This thread's own exception wins; the helper's is rethrown only when work(0) succeeded.
  if (!failure) failure = otherFailure_;
  if (failure) std::rethrow_exception(failure);
}

void TwoThreads::Serve() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return work_ != nullptr || stopping_; });
    if (stopping_) return;
    const std::function<void(unsigned)>& work = *work_;
    lock.unlock();
    try {
      work(1);
    } catch (...) {
      lock.lock();
      otherFailure_ = std::current_exception();
      lock.unlock();
    }
    lock.lock();
    work_ = nullptr;
    changed_.notify_all();
  }
}

}  // namespace tavrel
