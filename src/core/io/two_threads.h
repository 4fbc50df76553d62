#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace tavrel {

// This thread and one other, kept for work done in rounds: starting a thread
// for every round costs more than a small round's work.
class TwoThreads {
 public:
  // Starts the other thread; tests start it another way, or fail to.
  using Starter = std::function<std::thread(std::function<void()>)>;

  TwoThreads();
  explicit TwoThreads(const Starter& start);
  ~TwoThreads();
  TwoThreads(const TwoThreads&) = delete;
  TwoThreads& operator=(const TwoThreads&) = delete;

  // Runs work(0) on this thread and work(1) on the other at the same time,
  // and returns when both are done; what either throws is thrown here. When
  // the other thread could not be started, both run on this thread, one
  // after the other.
  void Run(const std::function<void(unsigned)>& work);

 private:
  void Serve();
  void RunHere(const std::function<void(unsigned)>& work);

  std::mutex mutex_;
  std::condition_variable changed_;
  const std::function<void(unsigned)>* work_ = nullptr;  // the other's, while it runs
  bool stopping_ = false;
  std::exception_ptr otherFailure_;
  std::thread other_;
};

}  // namespace tavrel
