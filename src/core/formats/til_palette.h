#pragma once

#include "formats/bmp.h"

namespace tavrel {

// The palette that frames unpacked from a fixed-frame TIL file carry, which
// such a file does not store: 256 entries of blue, green, red and 0, in the
// order a BMP file holds them.
const bmp::Palette& BuiltInPalette();

}  // namespace tavrel
