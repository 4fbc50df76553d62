#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/progress.h"
#include "app/window_layout.h"
#include "convert/ui.h"

namespace tavrel::app {

// What a toolkit does for the window session: draw boxes, run its event
// loop, read and change its controls. Nothing here decides anything.
class WindowPort {
 public:
  virtual ~WindowPort() = default;

  // Modal boxes, texts in UTF-8.
  virtual void ShowPlain(const std::string& text) = 0;
  // True only for an explicit Yes.
  virtual bool Ask(const std::string& text, QuestionKind kind) = 0;
  virtual void ShowError(const std::string& text) = 0;
  // The chosen files in the dialog's order, or nothing when it was cancelled.
  virtual std::optional<std::vector<std::string>> ChooseFiles() = 0;

  // Shows the band with a batch's work, and a busy cursor over the window
  // (and the taskbar button's progress where there is one), or hides it all.
  virtual void ShowProgress(const ProgressView& view) = 0;
  virtual void HideProgress() = 0;

  // Opens a preview window of its own for the file; it lives on its own,
  // whatever the main window's batches do.
  virtual void OpenPreview(const std::string& path) = 0;

  // Raises the window above the others and gives it the input, as far as the
  // platform lets a program do that; else draws the person's eye to it.
  virtual void BringToFront() = 0;

  // Lets pending events run once.
  virtual void PumpEvents() = 0;
  // Has WindowSession::RunPendingBatches called soon from the event loop.
  virtual void PostBatch() = 0;

  // The window's outer size, frame included, and the work areas of all
  // screens, the primary one first, in the toolkit's screen coordinates.
  virtual layout::Size OuterSize() = 0;
  virtual std::vector<layout::Rect> WorkAreas() = 0;
  // Moves the window's outer top left corner there.
  virtual void MoveWindow(layout::Point topLeft) = 0;

  // The controls of OptionControls, by their index there.
  virtual bool ControlChecked(std::size_t control) = 0;
  virtual void EnableControl(std::size_t control, bool enabled) = 0;
  // Closes the window for good.
  virtual void CloseWindow() = 0;
};

}  // namespace tavrel::app
