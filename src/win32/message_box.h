#pragma once

// clang-format off
#include <windows.h>
// clang-format on

#include <span>
#include <string_view>

namespace tavrel::win32 {

enum class BoxIcon { None, Information, Question, Error };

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
// Returns the id of the button that ended it.
int ShowBox(HWND owner, const BoxSpec& box);

}  // namespace tavrel::win32
