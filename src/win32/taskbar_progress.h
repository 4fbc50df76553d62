#pragma once

// clang-format off
#include <windows.h>
#include <shobjidl.h>
#include <wrl/client.h>
// clang-format on

namespace tavrel::win32 {

// A window's progress on its taskbar button. Windows announces each new
// button with the message ButtonCreatedMessage(); until then, and where the
// shell offers no taskbar list, nothing shows.
class TaskbarProgress {
 public:
  static UINT ButtonCreatedMessage();

  explicit TaskbarProgress(HWND window) : window_(window) {}
  ~TaskbarProgress();
  TaskbarProgress(const TaskbarProgress&) = delete;
  TaskbarProgress& operator=(const TaskbarProgress&) = delete;

  void ButtonCreated();
  void Show(int done, int whole);
  void Hide();

 private:
  HWND window_;
  bool com_ = false;
  Microsoft::WRL::ComPtr<ITaskbarList3> list_;
};

}  // namespace tavrel::win32
