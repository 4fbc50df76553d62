#pragma once

#include <cstdint>
#include <vector>

#include "files.h"

namespace tavrel::testing {

// A standard 8-bit BMP: 14 + 40 header bytes, 256-entry palette, pixels from
// offset 1078, rows bottom-up. `topDownPixels` holds `height` rows of `width`
// bytes as the viewer sees them; `padRows` pads each stored row to 4 bytes.
Bytes MakeBmp8(std::int32_t width, std::int32_t height,
               const std::vector<std::uint8_t>& topDownPixels, bool padRows = true,
               std::uint8_t paletteSeed = 1);

// The same headers with another bit depth (no palette, rows of 3 bytes per
// pixel for 24 bits); enough to be refused.
Bytes MakeBmpOfDepth(std::uint16_t bitsPerPixel, std::int32_t width, std::int32_t height);

}  // namespace tavrel::testing
