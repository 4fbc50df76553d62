#include "io/two_threads.h"

#include <new>
#include <system_error>
#include <utility>

namespace tavrel {
namespace {

std::thread StartThread(std::function<void()> body) { return std::thread(std::move(body)); }

}  // namespace

TwoThreads::TwoThreads() : TwoThreads(StartThread) {}

// A system short of threads or memory still gets the work done, on one
// thread: slower, but no reason to refuse a conversion.
TwoThreads::TwoThreads(const Starter& start) {
  try {
    other_ = start([this] { Serve(); });
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
}

TwoThreads::~TwoThreads() {
  if (!other_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  other_.join();
}

void TwoThreads::Run(const std::function<void(unsigned)>& work) {
  if (!other_.joinable()) {
    RunHere(work);
    return;
  }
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
  if (!failure) failure = otherFailure_;
  if (failure) std::rethrow_exception(failure);
}

// Both halves run whatever the first throws, as they would side by side.
void TwoThreads::RunHere(const std::function<void(unsigned)>& work) {
  std::exception_ptr failure;
  for (unsigned half = 0; half < 2; ++half) {
    try {
      work(half);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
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
