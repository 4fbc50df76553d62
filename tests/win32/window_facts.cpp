// Tells a test outside wine what a Win32 window shows, which the X server
// cannot: the window is named by the X window wine shows it in, as the
// system's tools find it. Prints one line of UTF-8.
//
//   window_facts control X11-WINDOW CAPTION   the screen point at the centre
//                                             of its control so captioned, "X Y"
//   window_facts box X11-WINDOW               the text of the box it is
//   window_facts progress X11-WINDOW          its progress bar: "shown POSITION"
//                                             or "hidden"
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <string>
#include <string_view>

#include "window_probe.h"
#include "windows_text/wide_text.h"

namespace {

using tavrel::win32::Narrow;
using tavrel::win32::probe::Children;
using tavrel::win32::probe::ClassOf;
using tavrel::win32::probe::WindowText;

constexpr int UsageError = 2;

// The top-level window shown in X window `x11Window`.
HWND WindowShownIn(const std::wstring& x11Window) {
  struct Search {
    std::wstring X11Window;
    HWND Found;
  } search{x11Window, nullptr};
  EnumWindows(
      [](HWND window, LPARAM param) {
        auto* s = reinterpret_cast<Search*>(param);
        if (tavrel::win32::probe::X11Window(window) != s->X11Window) return TRUE;
        s->Found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

HWND ChildOfClass(HWND parent, std::string_view className) {
  for (HWND child : Children(parent)) {
    if (ClassOf(child) == className) return child;
  }
  return nullptr;
}

HWND ChildCaptioned(HWND parent, std::string_view caption) {
  for (HWND child : Children(parent)) {
    if (WindowText(child) == caption) return child;
  }
  return nullptr;
}

// Written as bytes: the text mode of the C library would put CR before LF.
int Print(const std::string& line) {
  const std::string bytes = line + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()),
            &written, nullptr);
  return written == bytes.size() ? 0 : 1;
}

int Fail(const std::string& why) {
  const std::string bytes = "window_facts: " + why + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()),
            &written, nullptr);
  return 1;
}

int ControlCentre(HWND window, std::string_view caption) {
  HWND control = ChildCaptioned(window, caption);
  if (control == nullptr) return Fail("no control captioned " + std::string(caption));
  RECT rect{};
  GetWindowRect(control, &rect);
  return Print(std::to_string((rect.left + rect.right) / 2) + " " +
               std::to_string((rect.top + rect.bottom) / 2));
}

int BoxText(HWND box) {
  for (HWND child : Children(box)) {
    if (ClassOf(child) == "Static" && !WindowText(child).empty()) return Print(WindowText(child));
  }
  return Fail("the window shows no text");
}

int ProgressBar(HWND window) {
  HWND bar = ChildOfClass(window, "msctls_progress32");
  if (bar == nullptr) return Fail("the window has no progress bar");
  if (!IsWindowVisible(bar)) return Print("hidden");
  return Print("shown " + std::to_string(SendMessageW(bar, PBM_GETPOS, 0, 0)));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return UsageError;
  const std::wstring_view command = argv[1];
  HWND window = WindowShownIn(argv[2]);
  if (window == nullptr) return Fail("no window is shown in X window " + Narrow(argv[2]));
  if (command == L"control" && argc == 4) return ControlCentre(window, Narrow(argv[3]));
  if (command == L"box" && argc == 3) return BoxText(window);
  if (command == L"progress" && argc == 3) return ProgressBar(window);
  return UsageError;
}
