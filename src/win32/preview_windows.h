#pragma once

// clang-format off
#include <windows.h>
// clang-format on

#include <memory>
#include <string>
#include <vector>

#include "win32/preview_window.h"

namespace tavrel::win32 {

// Every open preview window of the program: one per file, any number.
class PreviewWindows {
 public:
  // Opens a preview of the file at `path`, or brings the one already open for
  // that file to the front. Nothing when no window could be made.
  PreviewWindow* Open(const std::string& path);

  // Takes a message for a preview window or one of its controls through that
  // window's keys; false when it is not for a preview window or was not taken.
  bool PreTranslate(MSG& message);

  std::size_t OpenCount() const;
  // From now on new windows open beside `window`.
  void OpenBeside(HWND window) { mainWindow_ = window; }
  // From now on the program ends as the last preview window closes, at once
  // when none is open.
  void EndWithLastWindow();

 private:
  void WindowClosed();
  void RemoveClosed();

  std::vector<std::unique_ptr<PreviewWindow>> windows_;
  bool endWithLast_ = false;
  HWND mainWindow_ = nullptr;
};

}  // namespace tavrel::win32
