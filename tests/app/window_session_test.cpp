#include "app/window_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <stdexcept>

#include "app/captions.h"
#include "app/menus.h"
#include "app/option_controls.h"
#include "app/start.h"
#include "base/messages.h"
#include "base/paths.h"
#include "temp_dir.h"

namespace tavrel::app {
namespace {

// A toolkit that records what the session asked of it. Posted batches run
// only when the test lets the event loop run.
class FakePort final : public WindowPort {
 public:
  std::vector<std::string> log;
  bool answerYes = false;
  std::deque<std::optional<std::vector<std::string>>> choices;  // none left: Cancel
  ConvertOptions controls = WindowSession::StartOptions();
  std::optional<bool> boxesEnabled;
  bool radioButtonDisabled = false;
  int posts = 0;
  int closes = 0;
  layout::Size outer = layout::OuterSize;
  std::vector<layout::Rect> workAreas;
  std::optional<layout::Point> movedTo;
  std::vector<std::size_t> frontAt;        // how many boxes had been shown at each BringToFront
  std::vector<std::string> progress;       // "done text" per view shown, "hide"
  std::vector<std::string> progressAtBox;  // the view shown when each plain box came
  std::function<void()> whilePumping;

  void ShowPlain(const std::string& text) override {
    log.push_back("plain: " + text);
    progressAtBox.push_back(progress.empty() ? "" : progress.back());
  }
  bool Ask(const std::string& text, QuestionKind kind) override {
    log.push_back((kind == QuestionKind::Information ? "information: " : "confirmation: ") + text);
    return answerYes;
  }
  void ShowError(const std::string& text) override { log.push_back("error: " + text); }
  std::optional<std::vector<std::string>> ChooseFiles() override {
    log.push_back("open dialog");
    if (choices.empty()) return std::nullopt;
    auto chosen = choices.front();
    choices.pop_front();
    return chosen;
  }
  void OpenPreview(const std::string& path) override { log.push_back("preview: " + path); }
  void ShowProgress(const ProgressView& view) override {
    progress.push_back(std::to_string(view.Done) + " " + view.Text);
  }
  void HideProgress() override { progress.push_back("hide"); }
  void BringToFront() override { frontAt.push_back(log.size()); }
  void PumpEvents() override {
    if (whilePumping) whilePumping();
  }
  void PostBatch() override { ++posts; }
  layout::Size OuterSize() override { return outer; }
  std::vector<layout::Rect> WorkAreas() override { return workAreas; }
  void MoveWindow(layout::Point topLeft) override { movedTo = topLeft; }
  bool ControlChecked(std::size_t control) override {
    return ShowsChecked(OptionControls[control], controls);
  }
  void EnableControl(std::size_t control, bool enabled) override {
    if (OptionControls[control].Kind == ControlKind::CheckBox) {
      boxesEnabled = enabled;
    } else if (!enabled) {
      radioButtonDisabled = true;
    }
  }
  void CloseWindow() override { ++closes; }
};

using Batches = std::vector<std::vector<std::string>>;

// Records each batch, lets events run once per path and shows one message per path.
struct RecordingRunner {
  Batches batches;
  BatchResult operator()(std::vector<std::string> paths, Ui& ui) {
    batches.push_back(paths);
    for (const std::string& path : paths) {
      if (ui.StopRequested()) return {.Stopped = true};
      ui.ProcessMessages();
      ui.ShowMessage(path);
    }
    ui.ShowCompletion(std::string(text::Finished));
    return {};
  }
};

TEST(WindowSessionTest, StartsInBmhModeWithTheOptionBoxesDisabledUntilTilIsChosen) {
  FakePort port;
  WindowSession session(port);
  const ConvertOptions start = WindowSession::StartOptions();
  EXPECT_TRUE(start.ToBmh);
  EXPECT_TRUE(start.Til.Compress);
  EXPECT_FALSE(start.Til.FixedFrame);

  session.Start();
  EXPECT_EQ(port.boxesEnabled, false);
  port.controls.ToBmh = false;
  session.OptionsChanged();
  EXPECT_EQ(port.boxesEnabled, true);
  port.controls.ToBmh = true;
  session.OptionsChanged();
  EXPECT_EQ(port.boxesEnabled, false);
  EXPECT_FALSE(port.radioButtonDisabled);

  // The options are whatever the controls say at the moment they are read.
  port.controls = {.ToBmh = false, .Til = {.Compress = false, .FixedFrame = true}};
  const ConvertOptions read = session.Options();
  EXPECT_FALSE(read.ToBmh);
  EXPECT_FALSE(read.Til.Compress);
  EXPECT_TRUE(read.Til.FixedFrame);
}

// The designed position stands where the whole window fits a work area;
// elsewhere the window moves the least way onto the screen it belongs to.
TEST(WindowSessionTest, TheWindowStartsWhollyOnAScreen) {
  using layout::Rect;
  using layout::Size;
  struct Case {
    const char* Name;
    Size Outer;
    std::vector<Rect> WorkAreas;
    layout::Point Expected;
  };
  const Size designed = layout::OuterSize;  // 189 x 241
  const Case cases[] = {
      {"1280x1024",
       designed,
       {{.Left = 0, .Top = 0, .Width = 1280, .Height = 1024}},
       {.X = 795, .Y = 125}},
      {"800x600",
       designed,
       {{.Left = 0, .Top = 0, .Width = 800, .Height = 600}},
       {.X = 611, .Y = 125}},
      {"800x600, task bar at the left",
       designed,
       {{.Left = 60, .Top = 0, .Width = 740, .Height = 600}},
       {.X = 611, .Y = 125}},
      {"1024x768 at 150%",
       {.Width = 284, .Height = 362},
       {{.Left = 0, .Top = 0, .Width = 1024, .Height = 728}},
       {.X = 740, .Y = 125}},
      {"1280x720 at 250%",
       {.Width = 473, .Height = 603},
       {{.Left = 0, .Top = 0, .Width = 1280, .Height = 680}},
       {.X = 795, .Y = 77}},
      {"a second screen left of the primary",
       designed,
       {{.Left = 0, .Top = 0, .Width = 1920, .Height = 1040},
        {.Left = -1280, .Top = 0, .Width = 1280, .Height = 1024}},
       {.X = 795, .Y = 125}},
      {"across two screens: onto the one it overlaps most",
       designed,
       {{.Left = 0, .Top = 0, .Width = 800, .Height = 600},
        {.Left = 800, .Top = 0, .Width = 1920, .Height = 1080}},
       {.X = 800, .Y = 125}},
      {"beside two small screens: onto the nearest",
       designed,
       {{.Left = 0, .Top = 0, .Width = 640, .Height = 480},
        {.Left = 0, .Top = 480, .Width = 640, .Height = 480}},
       {.X = 451, .Y = 125}},
      {"a screen lower than the window",
       designed,
       {{.Left = 0, .Top = 0, .Width = 640, .Height = 200}},
       {.X = 451, .Y = 0}},
      {"no screen known", designed, {}, {.X = 795, .Y = 125}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    FakePort port;
    port.outer = c.Outer;
    port.workAreas = c.WorkAreas;
    WindowSession session(port);
    session.Start();
    ASSERT_TRUE(port.movedTo);
    EXPECT_EQ(port.movedTo->X, c.Expected.X);
    EXPECT_EQ(port.movedTo->Y, c.Expected.Y);
  }
}

TEST(WindowSessionTest, ADropRunsFromTheEventLoopWithTheCoresBatch) {
  testing::TempDir dir;
  dir.Write("note.txt", {1});
  FakePort port;
  WindowSession session(port);

  session.FilesDropped({dir.Path("note.txt")});
  EXPECT_EQ(port.posts, 1);
  EXPECT_TRUE(port.log.empty()) << "the batch waits for the event loop";
  session.RunPendingBatches();

  EXPECT_EQ(port.log, (std::vector<std::string>{
                          "plain: " + text::AboutFile(dir.Path("note.txt"), text::NotImageFile),
                          "plain: " + std::string(text::Finished)}));
  EXPECT_FALSE(session.BatchRunning());
}

// Of the paths a batch passes over, only a folder without its first frame is
// told, named as the folder; a missing or repeated path stays quiet.
TEST(WindowSessionTest, AFolderWithoutItsFirstFrameIsNamedInABox) {
  testing::TempDir dir;
  dir.MakeFolder("empty");
  dir.MakeFolder("walk");
  dir.Write("walk/01.bmp", {1});
  dir.Write("walk/02.bmp", {1});
  dir.Write("walk/03.bmp", {1});
  dir.Write("note.txt", {1});
  const std::string noFirstFrame(caption::NoFirstFrame);
  struct Case {
    const char* Name;
    bool ToBmh;
    std::vector<std::string> Dropped;
    std::vector<std::string> Told;
  };
  const Case cases[] = {
      {"a folder, BMH mode", true, {dir.Path("empty")}, {dir.Path("empty")}},
      {"a folder with a trailing separator", false, {dir.Path("empty") + "/"}, {dir.Path("empty")}},
      {"a BMP file in TIL mode", false, {dir.Path("walk/01.bmp")}, {dir.Path("walk")}},
      {"a folder's files and the folder itself in TIL mode: once",
       false,
       {dir.Path("walk/01.bmp"), dir.Path("walk/02.bmp"), dir.Path("walk"),
        dir.Path("walk/03.bmp")},
       {dir.Path("walk")}},
      {"missing and repeated paths",
       true,
       {dir.Path("gone"), dir.Path("note.txt"), dir.Path("note.txt")},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    FakePort port;
    port.controls.ToBmh = c.ToBmh;
    WindowSession session(port);
    session.FilesDropped(c.Dropped);
    session.RunPendingBatches();

    std::vector<std::string> expected;
    for (const std::string& folder : c.Told) {
      expected.push_back("plain: " + text::AboutFile(folder, noFirstFrame));
    }
    if (c.Told.empty()) {
      expected.push_back("plain: " + text::AboutFile(dir.Path("note.txt"), text::NotImageFile));
    }
    expected.push_back("plain: " + std::string(text::Finished));
    EXPECT_EQ(port.log, expected);
  }
}

// After the window was closed nothing more is shown, skipped folders included.
TEST(WindowSessionTest, ASkippedFolderAfterTheCloseIsNotTold) {
  FakePort port;
  WindowSession session(port, [](std::vector<std::string>, Ui& ui) {
    ui.ProcessMessages();
    ui.PathSkipped("empty", SkipReason::NoFirstFrame);
    return BatchResult{};
  });
  port.whilePumping = [&] { session.CloseRequested(); };
  session.FilesDropped({"empty"});
  session.RunPendingBatches();
  EXPECT_TRUE(port.log.empty());
  EXPECT_EQ(port.closes, 1);
}

TEST(WindowSessionTest, OpenRunsTheChosenFilesAndCancelStartsNothing) {
  FakePort port;
  RecordingRunner runner;
  WindowSession session(port, std::ref(runner));
  port.choices = {std::nullopt, std::vector<std::string>{"c", "a"}};

  session.OpenChosen();
  EXPECT_EQ(port.posts, 0);
  session.OpenChosen();
  session.RunPendingBatches();

  EXPECT_EQ(runner.batches, (Batches{{"c", "a"}}));
  EXPECT_EQ(port.log, (std::vector<std::string>{"open dialog", "open dialog", "plain: c",
                                                "plain: a", "plain: 終了しました"}));
}

// A preview converts nothing: it opens at once, during a batch too.
TEST(WindowSessionTest, PreviewOpensOneWindowPerChosenFileAndRunsNoBatch) {
  FakePort port;
  RecordingRunner runner;
  WindowSession session(port, std::ref(runner));
  port.choices = {std::nullopt, std::vector<std::string>{"b.til", "a.bmh"},
                  std::vector<std::string>{"c.bmp"}};
  port.whilePumping = [&] { session.PreviewChosen(); };

  session.PreviewChosen();
  session.PreviewChosen();
  session.FilesDropped({"x"});
  session.RunPendingBatches();

  EXPECT_EQ(runner.batches, (Batches{{"x"}}));
  EXPECT_EQ(port.log, (std::vector<std::string>{"open dialog", "open dialog", "preview: b.til",
                                                "preview: a.bmh", "open dialog", "preview: c.bmp",
                                                "plain: x", "plain: 終了しました"}));
}

// A drop or File > Open that arrives while a batch lets events run waits for
// it and then runs as a batch of its own, with its own completion message.
TEST(WindowSessionTest, WhatArrivesDuringABatchRunsAfterItInOrder) {
  FakePort port;
  RecordingRunner runner;
  WindowSession session(port, std::ref(runner));
  port.choices = {std::vector<std::string>{"opened"}};
  int pumps = 0;
  port.whilePumping = [&] {
    if (++pumps != 1) return;
    EXPECT_TRUE(session.BatchRunning());
    session.FilesDropped({"dropped"});
    session.OpenChosen();
    session.RunPendingBatches();  // a second post arriving early changes nothing
  };

  session.FilesDropped({"a", "b"});
  session.RunPendingBatches();

  EXPECT_EQ(runner.batches, (Batches{{"a", "b"}, {"dropped"}, {"opened"}}));
  EXPECT_EQ(port.posts, 1) << "the running batch already drains the queue";
  EXPECT_EQ(port.log,
            (std::vector<std::string>{"open dialog", "plain: a", "plain: b", "plain: 終了しました",
                                      "plain: dropped", "plain: 終了しました", "plain: opened",
                                      "plain: 終了しました"}));
  EXPECT_FALSE(session.BatchRunning());
}

// A drop brings the window to the front at once, and its batch once more
// before its first box, which may come long after when the batch waited.
// A batch from File > Open starts in front already.
TEST(WindowSessionTest, ADropsBatchShowsItsFirstBoxInFront) {
  FakePort port;
  RecordingRunner runner;
  WindowSession session(port, std::ref(runner));
  port.choices = {std::vector<std::string>{"opened"}};
  session.OpenChosen();
  int pumps = 0;
  port.whilePumping = [&] {
    if (++pumps == 1) session.FilesDropped({"dropped", "second"});
  };
  session.RunPendingBatches();

  EXPECT_EQ(port.log,
            (std::vector<std::string>{"open dialog", "plain: opened", "plain: 終了しました",
                                      "plain: dropped", "plain: second", "plain: 終了しました"}));
  EXPECT_EQ(port.frontAt, (std::vector<std::size_t>{1, 3}));

  // A failure that escapes a dropped batch is its first box.
  WindowSession failing(
      port, [](std::vector<std::string>, Ui&) -> BatchResult { throw std::runtime_error("x"); });
  port.frontAt.clear();
  failing.FilesDropped({"a"});
  failing.RunPendingBatches();
  EXPECT_EQ(port.frontAt, (std::vector<std::size_t>{6, 6}));
  EXPECT_EQ(port.log.back(), "error: x");
}

TEST(WindowSessionTest, ClosingDuringABatchStopsItSilencesItAndThenCloses) {
  FakePort port;
  port.answerYes = true;
  RecordingRunner runner;
  WindowSession session(port, std::ref(runner));
  int pumps = 0;
  port.whilePumping = [&] {
    if (++pumps != 2) return;
    session.FilesDropped({"queued before the close"});
    EXPECT_FALSE(session.CloseRequested()) << "the window stays until the batch has ended";
    EXPECT_TRUE(session.StopRequested());
    EXPECT_FALSE(session.AskOverwrite("q", QuestionKind::Confirmation));
    session.FilesDropped({"dropped after the close"});
    session.OpenChosen();
    EXPECT_EQ(port.closes, 0);
  };

  session.FilesDropped({"a", "b", "c"});
  session.RunPendingBatches();

  EXPECT_EQ(runner.batches, (Batches{{"a", "b", "c"}}));
  EXPECT_EQ(port.log, (std::vector<std::string>{"plain: a"}));
  EXPECT_EQ(port.closes, 1);
  EXPECT_FALSE(session.BatchRunning());
}

TEST(WindowSessionTest, ClosingWhenIdleClosesAtOnce) {
  FakePort port;
  WindowSession session(port);
  EXPECT_TRUE(session.CloseRequested());
  EXPECT_FALSE(session.StopRequested());
  EXPECT_EQ(port.closes, 0);
}

// The core's batch refuses a path whose conversion throws; whatever still
// escapes it ends that batch only, is shown in an error box, and the next
// batch runs as usual.
TEST(WindowSessionTest, AFailureEndsOnlyItsBatch) {
  FakePort port;
  RecordingRunner runner;
  int runs = 0;
  WindowSession session(port, [&](std::vector<std::string> paths, Ui& ui) {
    switch (runs++) {
      case 0:
        throw std::runtime_error("メモリが足りません");
      case 1:
        throw 42;
      default:
        return runner(std::move(paths), ui);
    }
  });

  session.FilesDropped({"a"});
  session.FilesDropped({"b"});
  session.FilesDropped({"c"});
  session.RunPendingBatches();

  EXPECT_EQ(port.log, (std::vector<std::string>{"error: メモリが足りません",
                                                "error: " + std::string(caption::UnknownFailure),
                                                "plain: c", "plain: 終了しました"}));
  EXPECT_EQ(port.closes, 0);
}

// The band shows which path of how many is converted and, within a TIL, how
// far its frames are; it is hidden again once the batch has ended.
TEST(WindowSessionTest, ProgressIsShownAtMostTenTimesASecond) {
  FakePort port;
  std::chrono::steady_clock::time_point now{};
  const auto tick = std::chrono::milliseconds(30);
  auto runner = [&](std::vector<std::string> paths, Ui& ui) {
    BatchProgress progress;
    progress.PathsTotal = paths.size();
    for (std::size_t i = 0; i < paths.size(); ++i) {
      progress.PathsDone = i;
      progress.Current = paths[i];
      ui.ProgressChanged(progress);
      now += tick;
      for (std::uint32_t frame = 1; frame <= 4; ++frame) {
        ui.FramesProgressed(frame, 4);
        now += tick;
      }
    }
    progress.PathsDone = paths.size();
    progress.Current.clear();
    ui.ProgressChanged(progress);
    return BatchResult{};
  };
  WindowSession session(port, runner, [&] { return now; });
  const std::string walk = JoinPath("walk", "00.bmp");
  session.FilesDropped({JoinPath("in", "a.til"), JoinPath("in", walk)});
  session.RunPendingBatches();
  // Reports at 0, 30, ... 300 ms: those 100 ms after the last one shown, and the end.
  EXPECT_EQ(port.progress, (std::vector<std::string>{"0 1/2 a.til", "500 1/2 a.til",
                                                     "875 2/2 " + walk, "1000 ", "hide"}));

  // A new batch shows its first report at once.
  port.progress.clear();
  session.FilesDropped({"b.bmh"});
  session.RunPendingBatches();
  EXPECT_EQ(port.progress.front(), "0 1/1 b.bmh");
  EXPECT_EQ(port.progress.back(), "hide");
}

// Due from exactly a tenth of a second after the last report handed on.
TEST(ProgressPaceTest, AReportIsDueATenthOfASecondAfterTheLastOneShown) {
  struct Step {
    int AtMs;
    bool Always;
    bool Due;
  };
  const Step steps[] = {{0, false, true},    {99, false, false}, {100, false, true},
                        {150, false, false}, {150, true, true},  {249, false, false},
                        {250, false, true}};
  std::chrono::steady_clock::time_point now{};
  ProgressPace pace([&] { return now; });
  for (const Step& step : steps) {
    now = std::chrono::steady_clock::time_point{} + std::chrono::milliseconds(step.AtMs);
    EXPECT_EQ(pace.Due(step.Always), step.Due) << step.AtMs << " ms";
  }
}

// A band too narrow for its line shortens the name in its middle, never the count.
TEST(ProgressLineTest, ANarrowBandShortensTheNameNeverTheCount) {
  struct Case {
    std::size_t Total;
    std::string Path;
    std::size_t Room;  // in code points
    std::string Expected;
  };
  const Case cases[] = {
      {40, "character walk.bmp", 40, "20/40 character walk.bmp"},
      {40, "character_walking_left.til", 20, "20/40 charact…ft.til"},
      {40, "character_walking_left.til", 7, "20/40 …"},
      {40, "character_walking_left.til", 3, "20/40 …"},
      {90, "歩く人の絵です.bmp", 12, "20/90 歩く人…mp"},
      {40, JoinPath("walk", "00.bmp"), 11, "20/40 wa…mp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path + " in " + std::to_string(c.Room));
    const ProgressView view =
        ViewOf({.PathsDone = 19, .PathsTotal = c.Total, .Current = c.Path, .BytesDone = 0});
    const auto fits = [&](std::string_view line) {
      return std::count_if(line.begin(), line.end(), [](char b) {
               return (static_cast<unsigned char>(b) & 0xC0) != 0x80;
             }) <= static_cast<std::ptrdiff_t>(c.Room);
    };
    EXPECT_EQ(ProgressLine(view, fits), c.Expected);
  }
}

// A report the pace held back shows before a box, which may stay up for long.
TEST(WindowSessionTest, ABoxShowsTheNewestProgressBehindIt) {
  FakePort port;
  const std::chrono::steady_clock::time_point still{};
  WindowSession session(
      port,
      [](std::vector<std::string> paths, Ui& ui) {
        BatchProgress progress{
            .PathsDone = 0, .PathsTotal = paths.size(), .Current = "", .BytesDone = 0};
        for (const std::string& path : paths) {
          progress.Current = path;
          ui.ProgressChanged(progress);
          ++progress.PathsDone;
        }
        ui.ShowMessage("question about c");
        return BatchResult{};
      },
      [still] { return still; });
  session.FilesDropped({"a", "b", "c"});
  session.RunPendingBatches();
  EXPECT_EQ(port.progressAtBox, std::vector<std::string>{"666 3/3 c"});
  EXPECT_EQ(port.progress, (std::vector<std::string>{"0 1/3 a", "666 3/3 c", "hide"}));
}

TEST(WindowSessionTest, TheCoresBatchReportsItsProgressAndABatchThatFailsHidesIt) {
  testing::TempDir dir;
  dir.Write("a.txt", {1});
  dir.Write("b.txt", {1});
  FakePort port;
  // A clock that stands still: b.txt comes within the same tenth of a second
  // and shows only before the box that refuses it.
  WindowSession session(port, {}, [] { return std::chrono::steady_clock::time_point{}; });
  session.FilesDropped({dir.Path("a.txt"), dir.Path("b.txt")});
  session.RunPendingBatches();
  EXPECT_EQ(port.progress,
            (std::vector<std::string>{"0 1/2 a.txt", "500 2/2 b.txt", "1000 ", "hide"}));

  port.progress.clear();
  WindowSession failing(port, [](std::vector<std::string>, Ui& ui) -> BatchResult {
    BatchProgress progress{.PathsDone = 0, .PathsTotal = 1, .Current = "a.bmp", .BytesDone = 0};
    ui.ProgressChanged(progress);
    throw std::runtime_error("x");
  });
  failing.FilesDropped({"a.bmp"});
  failing.RunPendingBatches();
  EXPECT_EQ(port.progress, (std::vector<std::string>{"0 1/1 a.bmp", "hide"}));
}

TEST(WindowStartTest, PreviewWithoutFilesIsAUsageError) {
  struct Case {
    std::vector<std::string> Arguments;
    StartKind Kind;
    std::vector<std::string> Files;
  };
  const Case cases[] = {
      {{}, StartKind::MainWindow, {}},
      {{"--preview"}, StartKind::Usage, {}},
      {{"--preview", "a.til", "--preview"}, StartKind::Previews, {"a.til", "--preview"}},
      {{"a.bmp", "--preview"}, StartKind::MainWindow, {}},
  };
  for (const Case& c : cases) {
    const StartRequest request = ReadStartArguments(c.Arguments);
    EXPECT_EQ(request.Kind, c.Kind) << ::testing::PrintToString(c.Arguments);
    EXPECT_EQ(request.Files, c.Files) << ::testing::PrintToString(c.Arguments);
  }
}

// In each window's menus a command is run by one item only, and a shortcut
// stands for one item only.
TEST(MenusTest, NoCommandOrShortcutTwiceInAWindow) {
  std::function<void(std::span<const MenuItem>, std::vector<std::string>&)> collect =
      [&](auto items, std::vector<std::string>& seen) {
        for (const MenuItem& item : items) {
          collect(item.Items, seen);
          if (item.Runs) seen.push_back("command " + std::to_string(int(*item.Runs)));
          if (item.Key) seen.push_back(ShortcutText(*item.Key));
        }
      };
  for (const std::span<const MenuItem> menus :
       {std::span<const MenuItem>(MainMenuBar), std::span<const MenuItem>(PreviewMenuBar)}) {
    std::vector<std::string> seen;
    collect(menus, seen);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << seen.front();
  }
  EXPECT_EQ(ShortcutText({.Letter = 'O'}), "Ctrl+O");
  EXPECT_EQ(ShortcutText({.FunctionKey = 5}), "F5");
}

}  // namespace
}  // namespace tavrel::app
