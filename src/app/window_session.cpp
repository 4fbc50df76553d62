#include "app/window_session.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "app/captions.h"
#include "app/option_controls.h"
#include "app/placement.h"
#include "base/messages.h"

namespace tavrel::app {

WindowSession::WindowSession(WindowPort& port, BatchRunner runBatch, Clock clock)
    : port_(port), runBatch_(std::move(runBatch)), pace_(std::move(clock)) {
  if (!runBatch_) {
    runBatch_ = [](std::vector<std::string> paths, Ui& ui) {
      return RunBatch(std::move(paths), ui);
    };
  }
}

void WindowSession::Start() {
  EnableControlsFor(StartOptions());
  PlaceWindow();
}

void WindowSession::PlaceWindow() {
  const std::vector<layout::Rect> workAreas = port_.WorkAreas();
  port_.MoveWindow(MainWindowPosition(port_.OuterSize(), workAreas));
}

void WindowSession::OptionsChanged() { EnableControlsFor(Options()); }

void WindowSession::EnableControlsFor(const ConvertOptions& options) {
  for (std::size_t i = 0; i < OptionControls.size(); ++i) {
    port_.EnableControl(i, OptionControls[i].Enabled(options));
  }
}

void WindowSession::FilesDropped(std::vector<std::string> paths) {
  if (stopRequested_) return;
  port_.BringToFront();
  Enqueue({.Paths = std::move(paths), .FromDrop = true});
}

void WindowSession::OpenChosen() {
  if (stopRequested_) return;
  std::optional<std::vector<std::string>> chosen = port_.ChooseFiles();
  if (chosen) Enqueue({.Paths = std::move(*chosen), .FromDrop = false});
}

// A preview converts nothing, so it opens even while a batch runs.
void WindowSession::PreviewChosen() {
  if (stopRequested_) return;
  if (std::optional<std::vector<std::string>> chosen = port_.ChooseFiles()) {
    for (const std::string& path : *chosen) port_.OpenPreview(path);
  }
}

void WindowSession::CommandChosen(Command command) {
  if (command == Command::Open) OpenChosen();
  if (command == Command::Preview) PreviewChosen();
}

// A batch runs from the event loop, not inside the handler that received it:
// the drop source gets its answer at once instead of after the last box.
void WindowSession::Enqueue(Batch batch) {
  if (stopRequested_) return;
  pending_.push_back(std::move(batch));
  if (!batchRunning_) port_.PostBatch();
}

void WindowSession::RunPendingBatches() {
  if (batchRunning_) return;
  batchRunning_ = true;
  while (!pending_.empty() && !stopRequested_) {
    Batch batch = std::move(pending_.front());
    pending_.pop_front();
    RunOneBatch(std::move(batch));
  }
  pending_.clear();
  batchRunning_ = false;
  if (stopRequested_) port_.CloseWindow();
}

// A failure that escapes the batch ends that batch only; the window stays usable.
void WindowSession::RunOneBatch(Batch batch) {
  frontBeforeBox_ = batch.FromDrop;
  pace_.BatchStarted();
  unshown_.reset();
  std::optional<std::string> failure;
  try {
    runBatch_(std::move(batch.Paths), *this);
  } catch (const std::exception& thrown) {
    failure = thrown.what();
  } catch (...) {
    failure = std::string(caption::UnknownFailure);
  }
  if (failure && !stopRequested_) {
    BeforeBox();
    port_.ShowError(*failure);
  }
  frontBeforeBox_ = false;
  unshown_.reset();
  port_.HideProgress();
}

// A box may stay up for long: the band behind it shows where the batch
// stands, not where it stood when the pace last let a report through.
void WindowSession::BeforeBox() {
  if (unshown_) {
    port_.ShowProgress(*unshown_);
    unshown_.reset();
  }
  if (!frontBeforeBox_) return;
  frontBeforeBox_ = false;
  port_.BringToFront();
}

bool WindowSession::CloseRequested() {
  if (!batchRunning_) return true;
  stopRequested_ = true;
  return false;
}

void WindowSession::ShowMessage(const std::string& text) {
  if (stopRequested_) return;
  BeforeBox();
  port_.ShowPlain(text);
}

bool WindowSession::AskOverwrite(const std::string& text, QuestionKind kind) {
  if (stopRequested_) return false;
  BeforeBox();
  return port_.Ask(text, kind);
}

// A missing or repeated path is the person's own doing and the window has
// always passed over it quietly; a folder without its first frame looks like
// one that converts, so it is named, once per batch: the batch gives the
// folder, and passes over its other files as duplicates.
void WindowSession::PathSkipped(const std::string& path, SkipReason reason) {
  if (reason != SkipReason::NoFirstFrame) return;
  ShowMessage(text::AboutFile(path, caption::NoFirstFrame));
}

// The end of the batch is shown whatever the pace: the bar stands full while
// "終了しました" is up.
void WindowSession::ProgressChanged(const BatchProgress& progress) {
  progress_ = progress;
  Report(ViewOf(progress_), progress.Current.empty());
}

void WindowSession::FramesProgressed(std::uint32_t done, std::uint32_t total) {
  Report(ViewOf(progress_, done, total), false);
}

void WindowSession::Report(ProgressView view, bool always) {
  if (!pace_.Due(always)) {
    unshown_ = std::move(view);
    return;
  }
  unshown_.reset();
  port_.ShowProgress(view);
}

void WindowSession::ProcessMessages() { port_.PumpEvents(); }

ConvertOptions WindowSession::Options() {
  return OptionsShown([this](std::size_t control) { return port_.ControlChecked(control); });
}

}  // namespace tavrel::app
