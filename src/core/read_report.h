#pragma once

#include <string>
#include <string_view>

#include "files.h"
#include "messages.h"
#include "ui.h"

namespace tavrel {

// Says why a conversion could not read `path` and returns false, or returns
// true when the read went well. `whenShort` is the conversion's own word for
// a file that ends before the bytes it needs.
inline bool ReadSucceeded(FileStatus status, const std::string& path, Ui& ui,
                          std::string_view whenShort = text::CannotRead) {
  std::string_view reason;
  switch (status) {
    case FileStatus::Ok: return true;
    case FileStatus::TooLarge: reason = text::TooLarge; break;
    case FileStatus::TooShort: reason = whenShort; break;
    default: reason = text::CannotRead; break;
  }
  ui.ShowMessage(text::AboutFile(path, reason));
  return false;
}

}  // namespace tavrel
