#pragma once

// clang-format off
#include <windows.h>
// clang-format on

namespace tavrel::win32 {

// The windows' one font at the given dots per inch; the caller deletes it.
HFONT MakeWindowFont(int dpi);

}  // namespace tavrel::win32
