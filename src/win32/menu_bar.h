#pragma once

// clang-format off
#include <windows.h>
// clang-format on

#include <optional>
#include <span>

#include "app/menus.h"

namespace tavrel::win32 {

// The WM_COMMAND id of each shared command, and back.
inline constexpr int FirstCommandId = 0x200;
constexpr int CommandId(app::Command command) { return FirstCommandId + static_cast<int>(command); }
std::optional<app::Command> CommandOfId(int id);

// A menu bar of `items`, each item's shortcut shown behind a tab.
HMENU MakeMenuBar(std::span<const app::MenuItem> items);

// The shortcuts of `items` and their submenus; the caller destroys the table.
HACCEL MakeAccelerators(std::span<const app::MenuItem> items);

}  // namespace tavrel::win32
