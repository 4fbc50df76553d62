#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "io/files.h"

namespace tavrel::testing {

// How an 8-bit BMP fixture lays itself out. The defaults give the canonical
// file: 40-byte header, 256 palette entries, pixels at 1078, padded rows
// stored bottom-up.
struct BmpLayout {
  std::string Name = "canonical";
  std::uint32_t InfoSize = 40;         // 108 and 124 are the V4 and V5 headers
  std::uint32_t PaletteEntries = 256;  // entries stored
  bool ColoursUsedZero = false;        // colours used 0, meaning 256
  std::uint32_t ColoursCounted = 0;    // when not 0, colours used says this many whatever is
                                       // stored, as with a palette the pixels cut short
  std::uint32_t Gap = 0;               // unused bytes between palette and pixels
  bool TopDown = false;
  bool Rle8 = false;
  bool PadRows = true;         // uncompressed rows padded to 4 bytes
  bool ImageSizeZero = false;  // allowed for uncompressed files
  std::uint32_t Trailing = 0;  // bytes after the pixels
  std::uint8_t PaletteSeed = 1;
};

// An 8-bit BMP of `topDownPixels` (`height` rows of `width` bytes as the viewer
// sees them, top row first) laid out as `layout` says. Palette entry i is a
// colour made from i and the seed, distinct for every index.
Bytes MakeBmp8(std::int32_t width, std::int32_t height,
               const std::vector<std::uint8_t>& topDownPixels, const BmpLayout& layout);

// The canonical file, or rows of exactly `width` bytes when `padRows` is false
// (as this tool once wrote frame files, saying so in the image size field).
Bytes MakeBmp8(std::int32_t width, std::int32_t height,
               const std::vector<std::uint8_t>& topDownPixels, bool padRows = true,
               std::uint8_t paletteSeed = 1);

// RLE8 data for rows given bottom row first, with encoded runs, absolute runs
// (odd lengths padded), deltas over zero pixels, ends of line and the end of
// the bitmap.
Bytes EncodeRle8(std::int32_t width, std::int32_t height,
                 const std::vector<std::uint8_t>& bottomUp);

// RLE8 data of a few bytes under headers that claim `width` x `height`
// pixels (a negative height: rows top-down), as damaged or hostile files do.
Bytes Rle8Claiming(std::int32_t width, std::int32_t height);

// The same headers with another bit depth (no palette, rows of 3 bytes per
// pixel for 24 bits); enough to be refused.
Bytes MakeBmpOfDepth(std::uint16_t bitsPerPixel, std::int32_t width, std::int32_t height);

}  // namespace tavrel::testing
