#pragma once

#include <exception>
#include <thread>

namespace tavrel {

// Runs work(0) on this thread and work(1) on another at the same time, and
// returns when both are done; what either throws is thrown here.
template <class Work>
void OnTwoThreads(const Work& work) {
  std::exception_ptr otherFailure;
  {
    std::jthread other([&] {
      try {
        work(1);
      } catch (...) {
        otherFailure = std::current_exception();
      }
    });
    work(0);
  }
  if (otherFailure) std::rethrow_exception(otherFailure);
}

}  // namespace tavrel
