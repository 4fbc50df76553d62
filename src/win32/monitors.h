#pragma once

// clang-format off
#include <windows.h>
// clang-format on

#include <vector>

#include "app/window_layout.h"

namespace tavrel::win32 {

// The work area of every monitor, the primary one first, in screen pixels.
std::vector<app::layout::Rect> MonitorWorkAreas();

// The work area of the monitor that `window` lies on most, or is nearest to.
app::layout::Rect WorkAreaOf(HWND window);

}  // namespace tavrel::win32
