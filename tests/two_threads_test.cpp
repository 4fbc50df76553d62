#include "io/two_threads.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

namespace tavrel {
namespace {

// Which thread ran each half of the work, in the order they finished.
struct Halves {
  std::mutex mutex;
  std::vector<std::pair<unsigned, std::thread::id>> ran;

  void Record(unsigned half) {
    const std::lock_guard lock(mutex);
    ran.emplace_back(half, std::this_thread::get_id());
  }
};

std::thread CannotStart(const std::function<void()>&) {
  throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

TEST(TwoThreadsTest, TheSecondHalfRunsOnTheOtherThread) {
  TwoThreads threads;
  for (int round = 0; round < 3; ++round) {
    Halves halves;
    threads.Run([&](unsigned half) { halves.Record(half); });
    ASSERT_EQ(halves.ran.size(), 2u);
    for (const auto& [half, thread] : halves.ran) {
      EXPECT_EQ(thread == std::this_thread::get_id(), half == 0) << "half " << half;
    }
  }
}

// A system that cannot start a thread still gets the work done: both halves
// on this thread, the first before the second, round after round.
TEST(TwoThreadsTest, WithoutASecondThreadBothHalvesRunHereInTurn) {
  TwoThreads threads(CannotStart);
  for (int round = 0; round < 3; ++round) {
    Halves halves;
    threads.Run([&](unsigned half) { halves.Record(half); });
    const std::vector<std::pair<unsigned, std::thread::id>> expected = {
        {0, std::this_thread::get_id()}, {1, std::this_thread::get_id()}};
    EXPECT_EQ(halves.ran, expected);
  }
}

// Whichever half throws, the other still runs, and the failure comes out of
// Run; without a second thread too.
TEST(TwoThreadsTest, AFailingHalfIsThrownAfterBothRan) {
  for (const bool started : {true, false}) {
    for (const unsigned failing : {0u, 1u}) {
      SCOPED_TRACE(::testing::Message()
                   << (started ? "two threads" : "one thread") << ", half " << failing << " fails");
      std::optional<TwoThreads> threads;
      if (started) {
        threads.emplace();
      } else {
        threads.emplace(CannotStart);
      }
      Halves halves;
      EXPECT_THROW(threads->Run([&](unsigned half) {
        halves.Record(half);
        if (half == failing) throw std::runtime_error("failed");
      }),
                   std::runtime_error);
      EXPECT_EQ(halves.ran.size(), 2u);
    }
  }
}

}  // namespace
}  // namespace tavrel
