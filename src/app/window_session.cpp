#include "window_session.h"

#include <exception>
#include <utility>

#include "captions.h"

namespace tavrel::app {

WindowSession::WindowSession(WindowPort& port, BatchRunner runBatch)
    : port_(port), runBatch_(std::move(runBatch)) {
  if (!runBatch_) {
    runBatch_ = [](std::vector<std::string> paths, Ui& ui) {
      return RunBatch(std::move(paths), ui);
    };
  }
}

void WindowSession::Start() { ModeChosen(StartOptions().ToBmh); }

// The two check boxes only mean something in TIL mode; their ticks stay.
void WindowSession::ModeChosen(bool toBmh) { port_.EnableOptionBoxes(!toBmh); }

void WindowSession::FilesDropped(std::vector<std::string> paths) { Enqueue(std::move(paths)); }

void WindowSession::OpenChosen() {
  if (stopRequested_) return;
  std::optional<std::vector<std::string>> chosen = port_.ChooseFiles();
  if (chosen) Enqueue(std::move(*chosen));
}

// A preview converts nothing, so it opens even while a batch runs.
void WindowSession::PreviewChosen() {
  if (stopRequested_) return;
  if (std::optional<std::vector<std::string>> chosen = port_.ChooseFiles()) {
    for (const std::string& path : *chosen) port_.OpenPreview(path);
  }
}

// A batch runs from the event loop, not inside the handler that received it:
// the drop source gets its answer at once instead of after the last box.
void WindowSession::Enqueue(std::vector<std::string> paths) {
  if (stopRequested_) return;
  pending_.push_back(std::move(paths));
  if (!batchRunning_) port_.PostBatch();
}

void WindowSession::RunPendingBatches() {
  if (batchRunning_) return;
  batchRunning_ = true;
  while (!pending_.empty() && !stopRequested_) {
    std::vector<std::string> paths = std::move(pending_.front());
    pending_.pop_front();
    RunOneBatch(std::move(paths));
  }
  pending_.clear();
  batchRunning_ = false;
  if (stopRequested_) port_.CloseWindow();
}

// A failure that escapes the batch ends that batch only; the window stays usable.
void WindowSession::RunOneBatch(std::vector<std::string> paths) {
  try {
    runBatch_(std::move(paths), *this);
  } catch (const std::exception& failure) {
    if (!stopRequested_) port_.ShowError(failure.what());
  } catch (...) {
    if (!stopRequested_) port_.ShowError(std::string(caption::UnknownFailure));
  }
}

bool WindowSession::CloseRequested() {
  if (!batchRunning_) return true;
  stopRequested_ = true;
  return false;
}

void WindowSession::ShowMessage(const std::string& text) {
  if (!stopRequested_) port_.ShowPlain(text);
}

bool WindowSession::AskOverwrite(const std::string& text, QuestionKind kind) {
  return !stopRequested_ && port_.Ask(text, kind);
}

void WindowSession::ProcessMessages() { port_.PumpEvents(); }

ConvertOptions WindowSession::Options() { return port_.ReadControls(); }

}  // namespace tavrel::app
