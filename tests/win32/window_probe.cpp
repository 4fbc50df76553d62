/*
 * Reads windows through Win32 calls and acts on them through messages or commands run outside
 * wine. Text and class names pass through Narrow, so the checks here compare narrow strings. The
 * enumerations hand their callback a pointer to a local through LPARAM, which is valid because
 * they return only after the last callback.
 */
#include "window_probe.h"

// clang-format off
#include <dlgs.h>
// clang-format on

#include <cstdint>

#include "app/captions.h"
#include "windows_text/wide_text.h"

namespace tavrel::win32::probe {

std::string WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  // GetWindowTextLengthW may overstate the length, so the text is cut to the count really copied,
  // which leaves out the null and is 0 on failure.
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
  return Narrow(text);
}

std::string ClassOf(HWND window) {
  wchar_t name[64];
  return Narrow(std::wstring(name, static_cast<std::size_t>(GetClassNameW(window, name, 64))));
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  // This descends into grandchildren too; a caller that wants direct children must check
  // GetParent.
  EnumChildWindows(
      parent,
      [](HWND child, LPARAM list) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&children));
  return children;
}

std::vector<HWND> ProcessWindows(DWORD processId, const wchar_t* className) {
  struct Search {
    DWORD ProcessId;
    std::string ClassName;
    std::vector<HWND> Found;
  } search{processId, Narrow(className), {}};
  EnumWindows(
      [](HWND window, LPARAM param) {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == s->ProcessId && IsWindowVisible(window) && ClassOf(window) == s->ClassName) {
          s->Found.push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

// The name box is an edit control on older dialogs and wine's, a combo box
// holding one on newer Windows.
bool AnswerFileDialog(HWND dialog, const std::wstring& path) {
  HWND name = GetDlgItem(dialog, edt1);
  if (name == nullptr) name = GetDlgItem(dialog, cmb13);
  if (name == nullptr) return false;
  // Sent, not posted, so the name is in place before the dialog gets its OK.
  SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  // Posted, so a dialog that opens another box does not block the caller; true only means the
  // click was queued.
  return PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                      reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK))) != FALSE;
}

::testing::AssertionResult LaidOutForItsSize(HWND preview) {
  RECT client{};
  GetClientRect(preview, &client);
  // GetWindowRect gives screen coordinates, so the client area's two corners are mapped to the
  // screen before comparing.
  MapWindowPoints(preview, nullptr, reinterpret_cast<POINT*>(&client), 2);
  RECT picture{}, zoom{};
  for (HWND control : Children(preview)) {
    if (!IsWindowVisible(control) || GetParent(control) != preview) continue;
    RECT rect{}, inside{};
    GetWindowRect(control, &rect);
    // A control lies inside when its overlap with the client area is the control itself; an empty
    // rectangle has no overlap and fails.
    if (!IntersectRect(&inside, &rect, &client) || !EqualRect(&inside, &rect)) {
      return ::testing::AssertionFailure()
             << ClassOf(control) << " " << WindowText(control) << " stands outside";
    }
    if (ClassOf(control) == "TavrelPictureArea") picture = rect;
    if (WindowText(control).starts_with(app::caption::ZoomLabel)) zoom = rect;
  }
  const int margin = 8;  // at 96 dots per inch, as the tests run
  // For a client area from (100, 100) to (800, 620), the picture must be 700 wide and the zoom
  // label must end at (792, 612).
  if (picture.right - picture.left != client.right - client.left ||
      zoom.right != client.right - margin || zoom.bottom != client.bottom - margin) {
    return ::testing::AssertionFailure()
           << "client " << client.right - client.left << "x" << client.bottom - client.top
           << ", picture " << picture.right - picture.left << " wide, zoom ending "
           << client.right - zoom.right << " left of the right edge and "
           << client.bottom - zoom.bottom << " above the foot";
  }
  return ::testing::AssertionSuccess();
}

std::wstring X11Window(HWND window) {
  // Without this property the handle is null and the result is empty.
  const auto id = reinterpret_cast<std::uintptr_t>(GetPropW(window, L"__wine_x11_whole_window"));
  return id != 0 ? std::to_wstring(id) : std::wstring();
}

void RunOnHost(const std::wstring& command) {
  // Wine starts a program of the system by its own path.
  std::wstring line = L"/usr/bin/env " + command;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, hence the mutable string. A failed assertion
  // leaves only this function, and the caller runs on.
  ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process))
      << Narrow(line);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

std::vector<ManagerStep> ResizesByAWindowManager(const std::wstring& x11Window) {
  // The order matters: each step starts from the size the one before it left, so each is expected
  // to change the window.
  return {
      {"resized to 900x700", L"xdotool windowsize " + x11Window + L" 900 700"},
      {"maximised", L"wmctrl -i -r " + x11Window + L" -b add,maximized_vert,maximized_horz"},
      {"restored", L"wmctrl -i -r " + x11Window + L" -b remove,maximized_vert,maximized_horz"},
      {"resized to 700x520", L"xdotool windowsize " + x11Window + L" 700 520"},
  };
}

RECT WorkAreaOf(HWND window) {
  MONITORINFO monitor{};
  // GetMonitorInfoW fails unless cbSize is set first.
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  return monitor.rcWork;
}

}  // namespace tavrel::win32::probe
