#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/menus.h"
#include "app/progress.h"
#include "app/window_port.h"
#include "convert/batch.h"
#include "convert/ui.h"

namespace tavrel::app {

using BatchRunner = std::function<BatchResult(std::vector<std::string>, Ui&)>;

// How the window behaves, whatever draws it. Each drop and each confirmed
// dialog is one batch; one that arrives while a batch runs waits and then
// runs as its own batch. Closing the window during a batch stops it before
// its next path, silences it, and closes the window once it has ended. A drop
// brings the window to the front, and again before the first box of its
// batch, which may run long after the drop when it waited for another.
class WindowSession final : public Ui {
 public:
  // Without a runner the session runs the core's batch; without a clock its
  // progress is paced by the steady clock.
  explicit WindowSession(WindowPort& port, BatchRunner runBatch = {}, Clock clock = {});

  // The options every start begins with.
  static ConvertOptions StartOptions() { return {}; }

  // Events from the toolkit. Start comes once the window has its size.
  void Start();
  // Puts the window where MainWindowPosition says, on the screens as they are now.
  void PlaceWindow();
  // A control of OptionControls was clicked: what may be used now follows.
  void OptionsChanged();
  void FilesDropped(std::vector<std::string> paths);
  void OpenChosen();
  // File > Preview: one preview window for each file chosen in the open dialog.
  void PreviewChosen();
  // A command of the main window's menu, by its item or its shortcut.
  void CommandChosen(Command command);
  void RunPendingBatches();
  // True when the window may close now; otherwise it closes after the batch.
  bool CloseRequested();

  bool BatchRunning() const { return batchRunning_; }

  // Ui
  void ShowMessage(const std::string& text) override;
  bool AskOverwrite(const std::string& text, QuestionKind kind) override;
  void ProcessMessages() override;
  ConvertOptions Options() override;
  bool StopRequested() override { return stopRequested_; }
  void PathSkipped(const std::string& path, SkipReason reason) override;
  void ProgressChanged(const BatchProgress& progress) override;
  void FramesProgressed(std::uint32_t done, std::uint32_t total) override;

 private:
  struct Batch {
    std::vector<std::string> Paths;
    bool FromDrop = false;
  };

  void Enqueue(Batch batch);
  void RunOneBatch(Batch batch);
  // Before any box: a batch from a drop shows its first one in front.
  void BeforeBox();
  // Shows `view` as the pace allows, or keeps it for the next box.
  void Report(ProgressView view, bool always);
  void EnableControlsFor(const ConvertOptions& options);

  WindowPort& port_;
  BatchRunner runBatch_;
  std::deque<Batch> pending_;
  bool batchRunning_ = false;
  bool stopRequested_ = false;
  bool frontBeforeBox_ = false;
  ProgressPace pace_;
  BatchProgress progress_;
  std::optional<ProgressView> unshown_;  // the newest report the pace held back
};

}  // namespace tavrel::app
