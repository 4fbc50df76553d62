#pragma once

#include <string>
#include <string_view>

#include "base/messages.h"
#include "base/outcome.h"
#include "convert/ui.h"
#include "io/status_messages.h"

namespace tavrel {

// Tells the person why the conversion of `path` stops.
inline Outcome Refuse(Ui& ui, std::string_view path, const Refusal& refusal) {
  ui.ShowMessage(MessageAbout(path, refusal));
  return Outcome::Refused;
}

// The same for what the batch catches, which no step returns.
inline Outcome Refuse(Ui& ui, std::string_view path, std::string_view reason) {
  ui.ShowMessage(text::AboutFile(path, reason));
  return Outcome::Refused;
}

}  // namespace tavrel
