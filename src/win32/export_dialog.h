#pragma once

// clang-format off
#include <windows.h>
// clang-format on

#include <optional>
#include <string>

namespace tavrel::win32 {

// A save dialog for a PNG file, starting at `suggestedPath`; it asks nothing
// about an existing file. Nothing when cancelled.
std::optional<std::string> ChoosePngPath(HWND owner, const std::string& suggestedPath);

}  // namespace tavrel::win32
