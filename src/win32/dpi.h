#pragma once

// clang-format off
#include <windows.h>
// clang-format on

namespace tavrel::win32 {

// The layout is drawn at 96 dots per inch; Windows 10 and later tell each
// window the dots per inch of its monitor, older systems one value for all.
int SystemDpi();
int WindowDpi(HWND window);
int Scale(int pixelsAt96, int dpi);

}  // namespace tavrel::win32
