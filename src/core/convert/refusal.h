#pragma once

#include <string>
#include <string_view>

#include "messages.h"
#include "outcome.h"
#include "ui.h"

namespace tavrel {

// Tells the person why the conversion of `path` stops.
inline Outcome Refuse(Ui& ui, std::string_view path, std::string_view reason) {
  ui.ShowMessage(text::AboutFile(path, reason));
  return Outcome::Refused;
}

}  // namespace tavrel
