#pragma once

// clang-format off
#include <windows.h>
// clang-format on

#include <optional>

#include "win32/main_window.h"

namespace tavrel::win32 {

// Where a test reaches the window of tavrel_hooked.exe: WM_COPYDATA with this
// tag and a list of null-separated UTF-16 paths is taken as a drop of those
// paths. tavrel.exe itself has no such way in.
inline constexpr ULONG_PTR TestDropTag = 0x54415652;  // "TAVR"

// The hook that turns such a message into the shell's WM_DROPFILES.
MainWindow::MessageHook TestDropHook(HWND window);

}  // namespace tavrel::win32
