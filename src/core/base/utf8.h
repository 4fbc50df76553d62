#pragma once

#include <string>
#include <string_view>

// Texts and paths are UTF-8. On Windows every name is UTF-16, and a name may
// hold an unpaired surrogate, which no UTF-8 can spell: the front ends pass
// such a surrogate on encoded by itself (three bytes that UTF-8 forbids), so
// that the name is told to the person rather than taken for another.
namespace tavrel {

// True when `text` is well-formed UTF-8: no stray, cut or overlong sequence
// and no encoded surrogate.
bool IsUtf8(std::string_view text);

// `text` with each ill-formed sequence shown as U+FFFD, fit for a message.
std::string ShownAsUtf8(std::string_view text);

}  // namespace tavrel
