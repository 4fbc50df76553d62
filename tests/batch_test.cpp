#include "convert/batch.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <new>
#include <system_error>

#include "base/paths.h"
#include "bmp_fixture.h"
#include "fake_ui.h"
#include "folder_snapshot.h"
#include "formats/til_format.h"
#include "io/files.h"
#include "temp_dir.h"

namespace tavrel {
namespace {
using testing::FakeUi;
using testing::TempDir;

// Records each dispatch as "Kind(path[,compress,fixed])" and what the pump
// count was at that moment.
class RecordingConversions : public Conversions {
 public:
  explicit RecordingConversions(const FakeUi& ui) : ui_(ui) {}
  Outcome BmpToBmh(const std::string& path, Ui&) override {
    return Record("BmpToBmh(" + path + ")");
  }
  Outcome BmhToBmp(const std::string& path, Ui&) override {
    return Record("BmhToBmp(" + path + ")");
  }
  Outcome FramesToTil(const std::string& path, const TilOptions& options, Ui&) override {
    return Record("FramesToTil(" + path + "," + std::to_string(options.Compress) + "," +
                  std::to_string(options.FixedFrame) + ")");
  }
  Outcome TilToFrames(const std::string& path, Ui&) override {
    return Record("TilToFrames(" + path + ")");
  }

  std::vector<std::string> calls;
  std::vector<int> pumpsAtCall;
  std::deque<Outcome> outcomes;  // of the next calls; Converted when empty

 private:
  Outcome Record(std::string call) {
    calls.push_back(std::move(call));
    pumpsAtCall.push_back(ui_.pumps);
    if (outcomes.empty()) return Outcome::Converted;
    const Outcome outcome = outcomes.front();
    outcomes.pop_front();
    return outcome;
  }
  const FakeUi& ui_;
};

class BatchTest : public ::testing::Test {
 protected:
  std::string P(const std::string& relative) { return dir.Path(relative); }
  void Touch(const std::string& relative) { dir.Write(relative, {1}); }
  BatchResult Run(std::vector<std::string> paths) {
    return RunBatch(std::move(paths), ui, conversions);
  }

  TempDir dir;
  FakeUi ui;
  RecordingConversions conversions{ui};
};

TEST_F(BatchTest, EmptyListShowsOnlyTheCompletionMessage) {
  Run({});
  EXPECT_EQ(ui.completions, std::vector<std::string>{"終了しました"});
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(ui.pumps, 0);
}

TEST_F(BatchTest, DispatchesByLowerCasedExtensionAndKeepsThePathsCase) {
  for (const char* name : {"a.bmp", "B.BMP", "c.Bmh", "d.TIL"}) Touch(name);
  Run({P("a.bmp"), P("B.BMP"), P("c.Bmh"), P("d.TIL")});
  EXPECT_EQ(conversions.calls,
            (std::vector<std::string>{
                "BmpToBmh(" + P("a.bmp") + ")", "BmpToBmh(" + P("B.BMP") + ")",
                "BmhToBmp(" + P("c.Bmh") + ")", "TilToFrames(" + P("d.TIL") + ")"}));
  // One pump per existing entry, each before its conversion.
  EXPECT_EQ(conversions.pumpsAtCall, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(ui.completions.size(), 1u);
}

TEST_F(BatchTest, MissingPathsAndFoldersWithoutFirstFrameAreSkippedSilently) {
  dir.MakeFolder("empty");
  Touch("real.bmh");
  const BatchResult result = Run({P("nothing.bmp"), P("empty"), P("real.bmh")});
  EXPECT_EQ(conversions.calls, std::vector<std::string>{"BmhToBmp(" + P("real.bmh") + ")"});
  EXPECT_EQ(ui.pumps, 1);
  EXPECT_TRUE(ui.messages.empty());
  ASSERT_EQ(ui.skipped.size(), 2u);
  EXPECT_EQ(ui.skipped[0].second, SkipReason::Missing);
  EXPECT_EQ(ui.skipped[1], std::make_pair(P("empty"), SkipReason::NoFirstFrame));
  EXPECT_EQ(result.Converted, 1);
  EXPECT_EQ(ui.completions.size(), 1u);
}

TEST_F(BatchTest, FolderStandsForItsFirstFrameInBothModes) {
  dir.MakeFolder("walk.bmp");  // a folder with a dotted name is still a folder
  Touch("walk.bmp/00.bmp");
  Touch("walk.bmp/01.bmp");
  Run({P("walk.bmp")});
  ui.options.ToBmh = false;
  ui.options.Til.Compress = false;
  ui.options.Til.FixedFrame = true;
  Run({P("walk.bmp")});
  EXPECT_EQ(conversions.calls,
            (std::vector<std::string>{"BmpToBmh(" + P("walk.bmp/00.bmp") + ")",
                                      "FramesToTil(" + P("walk.bmp/00.bmp") + ",0,1)"}));
}

// File managers send folders with a trailing separator: "walk/" is walk, in
// both modes, and counts as the same entry as "walk".
TEST_F(BatchTest, AFolderWithTrailingSeparatorsIsTheFolder) {
  dir.MakeFolder("walk");
  Touch("walk/00.bmp");
  Touch("a.bmh");
  ui.options.ToBmh = false;
  const char sep = Separator();
  const BatchResult result =
      Run({P("walk") + sep, P("walk") + sep + sep + "." + sep, P("walk"), P("a.bmh") + sep});
  EXPECT_EQ(conversions.calls,
            (std::vector<std::string>{"FramesToTil(" + P("walk/00.bmp") + ",1,0)",
                                      "BmhToBmp(" + P("a.bmh") + ")"}));
  EXPECT_EQ(result.Duplicates, 2);
}

// A Windows name with an unpaired surrogate reaches the core with the
// surrogate encoded by itself. On Windows it is told as such; on POSIX any
// bytes make a name, and this one simply names nothing here.
TEST_F(BatchTest, ANameUtf8CannotHoldIsToldOnWindows) {
  const std::string name = P("a") + "\xED\xA0\x80.bmp";
  const BatchResult result = Run({name});
  EXPECT_TRUE(conversions.calls.empty());
  if (NativeStyle == PathStyle::Windows) {
    EXPECT_EQ(ui.messages, std::vector<std::string>{
                               P("a") + "\uFFFD.bmp\nは名前に扱えない文字が含まれています"});
    EXPECT_EQ(result.Refused, 1);
    EXPECT_TRUE(ui.skipped.empty());
  } else {
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(result.Missing, 1);
  }
  EXPECT_EQ(ui.completions.size(), 1u);
}

TEST_F(BatchTest, TilModeConvertsAFolderOnceAtItsFirstMention) {
  dir.MakeFolder("walk");
  for (const char* name : {"walk/00.bmp", "walk/01.bmp", "walk/02.BMP", "x.bmh", "y.til"})
    Touch(name);
  dir.MakeFolder("nofirst");
  Touch("nofirst/05.bmp");
  Touch("nofirst/06.bmp");
  ui.options.ToBmh = false;
  const BatchResult result =
      Run({P("walk/01.bmp"), P("x.bmh"), P("walk"), P("walk/02.BMP"), P("nofirst/05.bmp"),
           P("y.til"), P("walk/00.bmp"), P("nofirst/06.bmp"), P("nofirst")});
  EXPECT_EQ(conversions.calls,
            (std::vector<std::string>{"FramesToTil(" + P("walk/00.bmp") + ",1,0)",
                                      "BmhToBmp(" + P("x.bmh") + ")",
                                      "TilToFrames(" + P("y.til") + ")"}));
  // Duplicates still let messages run; the folder without 00.bmp does not.
  EXPECT_EQ(ui.pumps, 6);
  EXPECT_EQ(result.Converted, 3);
  // The folder without 00.bmp is told and counted once, however it is met
  // again; every skip names the path as given.
  EXPECT_EQ(result.NoFirstFrame, 1);
  EXPECT_EQ(result.Duplicates, 5);
  using Skip = std::pair<std::string, SkipReason>;
  EXPECT_EQ(ui.skipped, (std::vector<Skip>{{P("walk"), SkipReason::Duplicate},
                                           {P("walk/02.BMP"), SkipReason::Duplicate},
                                           {P("nofirst"), SkipReason::NoFirstFrame},
                                           {P("walk/00.bmp"), SkipReason::Duplicate},
                                           {P("nofirst/06.bmp"), SkipReason::Duplicate},
                                           {P("nofirst"), SkipReason::Duplicate}}));
}

TEST_F(BatchTest, DuplicatesAreByteForByteWithLetterCaseSignificant) {
  Touch("pic.bmp");
  Touch("PIC.bmp");
  Run({P("pic.bmp"), P("PIC.bmp"), P("pic.bmp"), P("missing.bmp"), P("missing.bmp")});
  EXPECT_EQ(conversions.calls, (std::vector<std::string>{"BmpToBmh(" + P("pic.bmp") + ")",
                                                         "BmpToBmh(" + P("PIC.bmp") + ")"}));
}

TEST_F(BatchTest, OtherExtensionsAreRejectedOneMessageEachAndTheBatchGoesOn) {
  dir.MakeFolder("dir.d");
  for (const char* name : {"notes.txt", "noext", "dir.d/inner", "z.bmh"}) Touch(name);
  const BatchResult result = Run({P("notes.txt"), P("noext"), P("dir.d/inner"), P("z.bmh")});
  EXPECT_EQ(ui.messages,
            (std::vector<std::string>{P("notes.txt") + "\nは画像ファイルではありません",
                                      P("noext") + "\nは画像ファイルではありません",
                                      P("dir.d/inner") + "\nは画像ファイルではありません"}));
  EXPECT_EQ(conversions.calls, std::vector<std::string>{"BmhToBmp(" + P("z.bmh") + ")"});
  EXPECT_EQ(result.Refused, 3);
  EXPECT_EQ(ui.completions.size(), 1u);
}

// The mode is read when an entry is normalised and again when it is
// dispatched; a switch in between sends the unnormalised BMP to the TIL writer.
TEST_F(BatchTest, OptionsChangedDuringTheBatchApplyToWhatComesAfter) {
  dir.MakeFolder("f");
  for (const char* name : {"a.bmp", "f/00.bmp", "f/07.bmp"}) Touch(name);
  ui.onProcessMessages = [this] {
    if (ui.pumps == 1) ui.options.ToBmh = false;
    if (ui.pumps == 2) ui.options.Til.FixedFrame = true;
  };
  Run({P("a.bmp"), P("f/07.bmp")});
  EXPECT_EQ(conversions.calls,
            (std::vector<std::string>{"FramesToTil(" + P("a.bmp") + ",1,0)",
                                      "FramesToTil(" + P("f/00.bmp") + ",1,1)"}));
}

// What the summary and the exit status are made of, and the progress a
// front end shows: one report before each conversion or skip and one at the end.
TEST_F(BatchTest, CountsEveryOutcomeAndSkipAndReportsProgress) {
  dir.MakeFolder("empty");
  dir.Write("a.bmp", {1});
  dir.Write("b.bmh", {1, 2});
  dir.Write("c.til", {1, 2, 3});
  conversions.outcomes = {Outcome::Converted, Outcome::Declined, Outcome::Refused};
  const BatchResult result =
      Run({P("a.bmp"), P("missing.bmp"), P("b.bmh"), P("a.bmp"), P("empty"), P("c.til")});
  EXPECT_EQ(result.Converted, 1);
  EXPECT_EQ(result.Declined, 1);
  EXPECT_EQ(result.Refused, 1);
  EXPECT_EQ(result.Missing, 1);
  EXPECT_EQ(result.Duplicates, 1);
  EXPECT_EQ(result.NoFirstFrame, 1);
  EXPECT_EQ(result.Skipped(), 3);

  struct Expected {
    std::size_t Done;
    std::string Current;
    std::uint64_t Bytes;
  };
  // Skipped paths are reported too, so that a box about one has its path in
  // the band behind it.
  const std::vector<Expected> expected = {
      {0, P("a.bmp"), 0}, {1, P("missing.bmp"), 1}, {2, P("b.bmh"), 1}, {3, P("a.bmp"), 3},
      {4, P("empty"), 3}, {5, P("c.til"), 3},       {6, "", 6}};
  ASSERT_EQ(ui.reports.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ui.reports[i].PathsTotal, 6u);
    EXPECT_EQ(ui.reports[i].PathsDone, expected[i].Done);
    EXPECT_EQ(ui.reports[i].Current, expected[i].Current);
    EXPECT_EQ(ui.reports[i].BytesDone, expected[i].Bytes);
  }
}

// In TIL mode a BMP path stands for its folder's first frame; whether it is
// missing depends on the path as given.
TEST_F(BatchTest, InTilModeABmpThatIsNotThereIsMissingNotAFolderWithoutFrames) {
  ui.options.ToBmh = false;
  dir.MakeFolder("sprites");
  Touch("sprites/walk.bmp");
  const BatchResult result = Run({P("typo/walk.bmp"), P("sprites/walk.bmp")});
  EXPECT_EQ(result.Missing, 1);
  EXPECT_EQ(result.NoFirstFrame, 1);
  EXPECT_TRUE(conversions.calls.empty());
}

TEST_F(BatchTest, StopEndsTheBatchBeforeItsNextPathWithoutCompletion) {
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) Touch(name);
  ui.onProcessMessages = [this] {
    if (ui.pumps == 2) ui.stop = true;
  };
  const BatchResult result = Run({P("a.bmp"), P("b.bmp"), P("c.bmp")});
  EXPECT_EQ(conversions.calls, std::vector<std::string>{"BmpToBmh(" + P("a.bmp") + ")"});
  EXPECT_TRUE(result.Stopped);
  EXPECT_TRUE(ui.completions.empty());
}

TEST(BatchConversionTest, DroppedFolderInBmhModeConvertsOnlyItsFirstFrame) {
  TempDir dir;
  dir.MakeFolder("walk");
  const Bytes frame = testing::MakeBmp8(4, 4, {1, 2, 3, 4});
  dir.Write("walk/00.bmp", frame);
  dir.Write("walk/01.bmp", frame);
  FakeUi ui;
  const BatchResult result = RunBatch({dir.Path("walk")}, ui);
  EXPECT_EQ(result.Converted, 1);
  EXPECT_EQ(dir.List(),
            (std::vector<std::string>{"walk", "walk/00.bmh", "walk/00.bmp", "walk/01.bmp"}));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(ui.completions, std::vector<std::string>{"終了しました"});
}

// Writes part of its output, as the conversions do, then throws what the
// test gave for that path; converts any other.
class ThrowingConversions : public Conversions {
 public:
  Outcome BmpToBmh(const std::string& path, Ui&) override {
    const auto failure = failures.find(path);
    if (failure == failures.end()) return Outcome::Converted;
    FileGroupWriter output;
    output.Add(ChangeExtension(path, ".bmh"), [&](const ByteSink& put) {
      put(Bytes(100, 1));
      failure->second();
      return true;
    });
    return Outcome::Converted;
  }

  std::map<std::string, std::function<void()>> failures;
};

// What a conversion throws refuses its path alone, in a message naming it:
// memory it cannot get, a buffer larger than any can be, or any other
// failure the system throws. Its temporary file is gone; the batch goes on.
TEST(BatchFailureTest, WhatAConversionThrowsRefusesItsPathAndTheBatchGoesOn) {
  TempDir dir;
  FakeUi ui;
  ThrowingConversions conversions;
  struct Case {
    const char* Name;
    std::function<void()> Throw;
    const char* Message;
  };
  const std::vector<Case> cases = {
      {"memory.bmp", [] { throw std::bad_alloc(); }, "を変換するメモリが足りません"},
      {"huge.bmp",
       [] {
         Bytes bytes;
         bytes.reserve(bytes.max_size() + 1);
       },
       "を変換するメモリが足りません"},
      {"other.bmp", [] { throw std::system_error(std::make_error_code(std::errc::io_error)); },
       "を変換できません"},
  };
  std::vector<std::string> paths;
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    dir.Write(c.Name, {1});
    paths.push_back(dir.Path(c.Name));
    expected.push_back(dir.Path(c.Name) + "\n" + c.Message);
    conversions.failures[dir.Path(c.Name)] = c.Throw;
  }
  dir.Write("fine.bmp", {1});
  paths.push_back(dir.Path("fine.bmp"));

  const BatchResult result = RunBatch(paths, ui, conversions);
  EXPECT_EQ(ui.messages, expected);
  EXPECT_EQ(result.Refused, 3);
  EXPECT_EQ(result.Converted, 1);
  EXPECT_EQ(ui.completions, std::vector<std::string>{"終了しました"});
  EXPECT_EQ(dir.List(),
            (std::vector<std::string>{"fine.bmp", "huge.bmp", "memory.bmp", "other.bmp"}));
}

// Memory that runs out while a TIL file's frames are being written, in a
// real conversion: the file is refused, and a new folder does not appear,
// nor its temporary one, while an existing one keeps its files.
TEST(BatchFailureTest, MemoryThatRunsOutAmidTheFramesLeavesTheFolderAsItWas) {
  const Bytes frame(4 * 5, 3);
  const ByteView frames[] = {frame, frame, frame};
  Bytes til;
  ASSERT_EQ(WriteTil(frames, 4, 5, bmp::Palette{}, {.Compress = true, .FixedFrame = false}, til),
            TilStatus::Ok);
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "existing folder" : "new folder");
    TempDir dir;
    dir.Write("walk.til", til);
    if (existing) {
      dir.MakeFolder("walk");
      dir.Write("walk/00.bmp", {'o', 'l', 'd'});
    }
    const auto before = testing::Snapshot(dir);
    FakeUi ui;
    // The batch's own pump comes first, then one after each frame written.
    ui.onProcessMessages = [&ui] {
      if (ui.pumps == 3) throw std::bad_alloc();
    };
    const BatchResult result = RunBatch({dir.Path("walk.til")}, ui);
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{dir.Path("walk.til") + "\nを変換するメモリが足りません"});
    EXPECT_EQ(result.Refused, 1);
    EXPECT_EQ(ui.completions, std::vector<std::string>{"終了しました"});
    EXPECT_EQ(testing::Snapshot(dir), before);
  }
}

}  // namespace
}  // namespace tavrel
