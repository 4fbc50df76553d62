#pragma once

#include <string>

#include "outcome.h"
#include "ui.h"

namespace tavrel {

// The frame folder of `path` (its directory part) -> that folder's path + ".til".
Outcome FramesToTil(const std::string& path, bool compress, bool fixed, Ui& ui);

// walk.til -> the frame folder walk beside it.
Outcome TilToFrames(const std::string& path, Ui& ui);

}  // namespace tavrel
