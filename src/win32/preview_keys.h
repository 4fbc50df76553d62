#pragma once

// clang-format off
#include <windows.h>
// clang-format on

#include <optional>

#include "app/preview_session.h"

namespace tavrel::win32 {

// What a key pressed in a preview window asks of its session, if anything.
// In a box the person types into, the keys that move the caret stay there.
std::optional<app::PreviewKey> PreviewKeyFor(WPARAM virtualKey, bool control, bool inTextBox);

}  // namespace tavrel::win32
