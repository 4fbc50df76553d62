#include "convert/batch_jobs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "base/paths.h"
#include "convert/batch.h"
#include "fake_ui.h"
#include "io/files.h"
#include "temp_dir.h"

namespace tavrel {
namespace {
using testing::FakeUi;
using testing::TempDir;

// How long a conversion waits for another before it gives up: long enough
// for any machine, and only spent when the two do not run side by side.
constexpr auto MeetingTimeout = std::chrono::seconds(20);

// Conversions that tell what they do through the Ui they are handed, one
// of which waits for another to end first, and that watch which of them
// ever run at once. Called from several threads.
class WatchedConversions : public Conversions {
 public:
  Outcome BmpToBmh(const std::string& path, Ui& ui) override { return Convert(path, ui); }
  Outcome BmhToBmp(const std::string& path, Ui& ui) override { return Convert(path, ui); }
  Outcome FramesToTil(const std::string& path, const TilOptions&, Ui& ui) override {
    return Convert(path, ui);
  }
  Outcome TilToFrames(const std::string& path, Ui& ui) override { return Convert(path, ui); }

  // `waiter` converts only once `awaited` has ended.
  std::string waiter;
  std::string awaited;
  bool waitedInVain = false;

  std::set<std::thread::id> threads;
  std::set<std::pair<std::string, std::string>> together;  // pairs seen running at once

 private:
  Outcome Convert(const std::string& path, Ui& ui) {
    const std::string name = FileNamePart(path);
    ui.ShowMessage("start " + name);
    {
      std::unique_lock lock(mutex_);
      threads.insert(std::this_thread::get_id());
      for (const std::string& other : running_)
        together.insert({std::min(name, other), std::max(name, other)});
      running_.insert(name);
      if (name == waiter) {
        waitedInVain =
            !ended_.wait_for(lock, MeetingTimeout, [&] { return done_.count(awaited) > 0; });
      }
    }
    // Long enough for a conversion that may run beside this one to start.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ui.AskOverwrite("replace " + name, QuestionKind::Information);
    ui.ShowMessage("end " + name);
    {
      std::lock_guard lock(mutex_);
      running_.erase(name);
      done_.insert(name);
    }
    ended_.notify_all();
    return name.starts_with("r") ? Outcome::Refused : Outcome::Converted;
  }

  std::mutex mutex_;
  std::condition_variable ended_;
  std::set<std::string> running_;
  std::set<std::string> done_;
};

class BatchJobsTest : public ::testing::Test {
 protected:
  // Converts the files of these names, made for the run, but for "missing…".
  // They are small, as most sprites are: a batch of them runs side by side
  // all the same.
  BatchResult Run(const std::vector<std::string>& names, std::size_t jobs) {
    constexpr std::size_t Size = 64;
    std::vector<std::string> paths;
    for (const std::string& name : names) {
      if (!name.starts_with("missing") && !dir.Exists(name)) dir.Write(name, Bytes(Size, 1));
      paths.push_back(dir.Path(name));
    }
    return RunBatch(paths, ui, conversions, jobs);
  }

  TempDir dir;
  FakeUi ui;
  WatchedConversions conversions;
};

// The first path waits for the second to end: only side by side does the
// batch get through without waiting in vain. What they tell comes all the
// same in the order of the paths, each path's whole story at a time.
TEST_F(BatchJobsTest, PathsConvertSideBySideAndTellInTheirOrder) {
  ui.standing = true;
  conversions.waiter = "a.bmp";
  conversions.awaited = "b.bmp";
  const BatchResult result = Run({"a.bmp", "b.bmp", "missing.bmp", "r.bmh", "c.til"}, 2);
  EXPECT_FALSE(conversions.waitedInVain);
  EXPECT_EQ(ui.messages,
            (std::vector<std::string>{"start a.bmp", "end a.bmp", "start b.bmp", "end b.bmp",
                                      "start r.bmh", "end r.bmh", "start c.til", "end c.til"}));
  ASSERT_EQ(ui.questions.size(), 4u);
  EXPECT_EQ(ui.questions[1].Text, "replace b.bmp");
  ASSERT_EQ(ui.skipped.size(), 1u);
  EXPECT_EQ(ui.skipped[0].first, dir.Path("missing.bmp"));
  EXPECT_EQ(result.Converted, 3);
  EXPECT_EQ(result.Refused, 1);
  EXPECT_EQ(result.Missing, 1);
  EXPECT_EQ(ui.completions.size(), 1u);
  // The progress comes in order too, each entry's before its messages.
  ASSERT_EQ(ui.reports.size(), 6u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(ui.reports[i].PathsDone, i);
  EXPECT_EQ(ui.reports[5].PathsDone, 5u);
}

// The first of many paths waits for the last: the batch goes on queueing
// behind a conversion that has not ended, and still tells in path order.
TEST_F(BatchJobsTest, ManyPathsQueueBehindOneThatWaits) {
  ui.standing = true;
  std::vector<std::string> names;
  std::vector<std::string> told;
  for (int i = 0; i < 40; ++i) {
    names.push_back("f" + std::to_string(100 + i) + ".bmp");
    told.push_back("start " + names.back());
    told.push_back("end " + names.back());
  }
  conversions.waiter = names.front();
  conversions.awaited = names.back();
  const BatchResult result = Run(names, 2);
  EXPECT_FALSE(conversions.waitedInVain);
  EXPECT_EQ(ui.messages, told);
  EXPECT_EQ(result.Converted, 40);
}

// A BMP and the BMH it becomes, a TIL file and the frame folder it unpacks
// into, one file however spelt: never at once, though four may run.
TEST_F(BatchJobsTest, PathsThatTouchOneFileNeverRunAtOnce) {
  ui.standing = false;
  dir.MakeFolder("walk");
  dir.MakeFolder("sub");
  Run({"p.bmp", "p.bmh", "walk.til", "walk/00.bmp", "sub/../q.bmh", "Q.BMP"}, 4);
  EXPECT_EQ(conversions.together.count({"p.bmh", "p.bmp"}), 0u);
  EXPECT_EQ(conversions.together.count({"00.bmp", "walk.til"}), 0u);
  EXPECT_EQ(conversions.together.count({"Q.BMP", "q.bmh"}), 0u);
}

TEST(TerritoryTest, OverlapsWhereOneConversionReadsOrWritesWhatTheOtherDoes) {
  const ConvertOptions bmh{.ToBmh = true};
  const ConvertOptions til{.ToBmh = false};
  struct Case {
    std::string A;
    ConvertOptions OptionsA;
    std::string B;
    ConvertOptions OptionsB;
    bool Overlap;
  };
  const Case cases[] = {
      {"a.bmp", bmh, "a.bmh", bmh, true},
      {"a.bmp", bmh, "b.bmp", bmh, false},
      {"a.bmp", bmh, "A.BMH", bmh, true},
      {JoinPath("x", "..") + Separator() + "a.bmp", bmh, "a.bmh", bmh, true},
      {JoinPath(CurrentFolder(), "a.bmp"), bmh, "a.bmh", bmh, true},
      {JoinPath("walk", "00.bmp"), til, "walk.til", bmh, true},
      {JoinPath("walk", "00.bmp"), til, JoinPath("walk", "00.bmp"), bmh, true},
      {JoinPath("walk", "00.bmp"), til, JoinPath("run", "00.bmp"), til, false},
      {JoinPath("walk", "00.bmp"), til, "walk.bmp", bmh, false},
      {"notes.txt", bmh, "notes.txt", bmh, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.A + " / " + c.B);
    const std::string here = CurrentFolder();
    EXPECT_EQ(
        TerritoriesOverlap(TerritoryOf(c.A, c.OptionsA, here), TerritoryOf(c.B, c.OptionsB, here)),
        c.Overlap);
  }
}

// A person who may be asked is asked in turn: without a standing answer
// everything runs on the batch's own thread, one path at a time.
TEST_F(BatchJobsTest, AskingRunsOneAtATimeOnTheCallingThread) {
  ui.standing = std::nullopt;
  Run({"a.bmp", "b.bmp", "c.bmh"}, 4);
  EXPECT_EQ(conversions.threads, std::set<std::thread::id>{std::this_thread::get_id()});
  EXPECT_TRUE(conversions.together.empty());
  EXPECT_EQ(ui.questions.size(), 3u);
}

}  // namespace
}  // namespace tavrel
