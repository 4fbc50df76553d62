#pragma once

// clang-format off
#include <windows.h>
// clang-format on

#include <span>
#include <string_view>

#include "app/boxes.h"

namespace tavrel::win32 {

using app::BoxIcon;

struct BoxButton {
  int Id;
  std::string_view Caption;
};

struct BoxSpec {
  std::string_view Title;
  std::string_view Text;
  BoxIcon Icon = BoxIcon::None;
  std::span<const BoxButton> Buttons;
  int DefaultId;  // Enter
  int CancelId;   // Esc and the close button
};

// A modal box of our own rather than MessageBoxW, which names its buttons in
// the language of the system: the captions here are always the given ones.
// It disables its owner alone, as app::BoxScope asks. Returns the id of the
// button that ended it.
int ShowBox(HWND owner, const BoxSpec& box);

// A box of one of the shared kinds: IDOK, or IDYES only for "はい(&Y)".
int ShowBox(HWND owner, const app::BoxLook& look, std::string_view text);

}  // namespace tavrel::win32
