#pragma once

// clang-format off
#include <windows.h>
// clang-format on

#include <functional>

#include "win32/main_window.h"

namespace tavrel::win32 {

// The whole program, as its command line asks: the main window, preview
// windows alone, or a usage line. `prepare` sees the main window once it is
// made, before it shows. Returns the exit status.
int RunProgram(HINSTANCE instance, int show, const std::function<void(MainWindow&)>& prepare = {});

}  // namespace tavrel::win32
