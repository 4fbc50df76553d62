#include "window_session.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "captions.h"
#include "messages.h"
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
  int posts = 0;
  int closes = 0;
  std::function<void()> whilePumping;

  void ShowPlain(const std::string& text) override { log.push_back("plain: " + text); }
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
  void PumpEvents() override {
    if (whilePumping) whilePumping();
  }
  void PostBatch() override { ++posts; }
  ConvertOptions ReadControls() override { return controls; }
  void EnableOptionBoxes(bool enabled) override { boxesEnabled = enabled; }
  void CloseWindow() override { ++closes; }
};

using Batches = std::vector<std::vector<std::string>>;

// Records each batch, lets events run once per path and shows one message per path.
struct RecordingRunner {
  Batches batches;
  BatchResult operator()(std::vector<std::string> paths, Ui& ui) {
    batches.push_back(paths);
    for (const std::string& path : paths) {
      if (ui.StopRequested()) return {0, 0, true};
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
  EXPECT_TRUE(start.Compress);
  EXPECT_FALSE(start.FixedFrame);

  session.Start();
  EXPECT_EQ(port.boxesEnabled, false);
  session.ModeChosen(false);
  EXPECT_EQ(port.boxesEnabled, true);
  session.ModeChosen(true);
  EXPECT_EQ(port.boxesEnabled, false);

  // The options are whatever the controls say at the moment they are read.
  port.controls = {false, false, true};
  const ConvertOptions read = session.Options();
  EXPECT_FALSE(read.ToBmh);
  EXPECT_FALSE(read.Compress);
  EXPECT_TRUE(read.FixedFrame);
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

}  // namespace
}  // namespace tavrel::app
