#include "til_convert.h"

#include "messages.h"

namespace tavrel {

Outcome FramesToTil(const std::string& path, bool /*compress*/, bool /*fixed*/, Ui& ui) {
  ui.ShowMessage(text::AboutFile(path, "TIL変換はまだ使えません"));
  return Outcome::Refused;
}

Outcome TilToFrames(const std::string& path, Ui& ui) {
  ui.ShowMessage(text::AboutFile(path, "TIL変換はまだ使えません"));
  return Outcome::Refused;
}

}  // namespace tavrel
