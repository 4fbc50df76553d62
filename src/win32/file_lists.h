#pragma once

// clang-format off
#include <windows.h>
// clang-format on

#include <optional>
#include <string>
#include <vector>

namespace tavrel::win32 {

// Every dropped item's full path, however long, in the shell's order.
std::vector<std::string> DroppedPaths(HDROP drop);

// A drop handle holding `paths`, as the shell makes one; the receiver of
// WM_DROPFILES frees it with DragFinish.
HDROP MakeDrop(const std::vector<std::wstring>& paths);

// File > Open: several existing files; nothing when cancelled.
std::optional<std::vector<std::string>> ChooseFilesToOpen(HWND owner);

}  // namespace tavrel::win32
