#pragma once

#include <string>

#include "base/options.h"
#include "base/outcome.h"
#include "convert/ui.h"
#include "convert/verify.h"

namespace tavrel {

// The frame folder of `path` (its directory part) -> that folder's path + ".til".
// With `verify`, the file is read back before it replaces anything, and every
// frame it holds must have the pixels of its frame file, and the palette
// that of "00.bmp".
Outcome FramesToTil(const std::string& path, const TilOptions& options, Ui& ui,
                    const OutputReader* verify = nullptr);

// walk.til -> the frame folder walk beside it. With `verify`, every frame
// file must read back byte for byte before any is moved into place.
Outcome TilToFrames(const std::string& path, Ui& ui, const OutputReader* verify = nullptr);

}  // namespace tavrel
