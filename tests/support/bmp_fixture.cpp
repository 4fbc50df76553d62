/*
 * Builds BMP files in memory for tests, nearly all with 8-bit pixels. Pixels arrive top row first,
 * are turned bottom-up, become plain rows or RLE8 codes, and land behind the headers, palette and
 * gap. MakeBmp8 with a BmpLayout does this work; the shorter overload and Rle8Claiming go through
 * it, while MakeBmpOfDepth shares only WriteHeaders. The front of the buffer must be zeroed before
 * WriteHeaders runs, because it sets only some of the fields.
 */
#include "bmp_fixture.h"

#include <algorithm>

#include "base/little_endian.h"
#include "formats/bmp.h"

namespace tavrel::testing {
namespace {

// Leaves the colour counts and reserved fields as they are, so callers zero the headers first.
void WriteHeaders(std::uint8_t* p, std::uint32_t fileSize, std::uint32_t dataOffset,
                  std::uint32_t infoSize, std::int32_t width, std::int32_t height,
                  std::uint16_t bits, std::uint32_t compression, std::uint32_t imageSize) {
  StoreU16(p + bmp::SignatureField, bmp::Signature);
  StoreU32(p + bmp::FileSizeField, fileSize);
  StoreU32(p + bmp::PixelOffsetField, dataOffset);
  StoreU32(p + bmp::InfoSizeField, infoSize);
  StoreI32(p + bmp::WidthField, width);
  StoreI32(p + bmp::HeightField, height);
  StoreU16(p + bmp::PlanesField, 1);
  StoreU16(p + bmp::BitsPerPixelField, bits);
  StoreU32(p + bmp::CompressionField, compression);
  StoreU32(p + bmp::ImageSizeField, imageSize);
  StoreU32(p + bmp::XResolutionField, 2835);
  StoreU32(p + bmp::YResolutionField, 2835);
}

// Rows bottom row first, as the file stores them by default.
std::vector<std::uint8_t> BottomUp(std::int32_t width, std::int32_t height,
                                   const std::vector<std::uint8_t>& topDown) {
  const auto w = static_cast<std::size_t>(width);
  const auto h = static_cast<std::size_t>(height);
  std::vector<std::uint8_t> rows(w * h, 0);
  for (std::size_t row = 0; row < h; ++row) {
    for (std::size_t col = 0; col < w; ++col) {
      const std::size_t index = row * w + col;
      // Pixels missing from a short input stay 0 and surplus ones are ignored. With w 3 and h 2,
      // index 4 (row 1, col 1) lands at (2 - 1 - 1) * 3 + 1 = 1.
      if (index < topDown.size()) rows[(h - 1 - row) * w + col] = topDown[index];
    }
  }
  return rows;
}

// The length of the run of equal values from `at` in `row`.
std::size_t RunLength(const std::uint8_t* row, std::size_t at, std::size_t width) {
  // The result is at least 1 and stops at 255, the most a count byte can hold.
  std::size_t end = at + 1;
  while (end < width && end - at < 255 && row[end] == row[at]) ++end;
  return end - at;
}

}  // namespace

// `bottomUp` must hold width * height values, as rows are read by pointer without a size check.
Bytes EncodeRle8(std::int32_t width, std::int32_t height,
                 const std::vector<std::uint8_t>& bottomUp) {
  const auto w = static_cast<std::size_t>(width);
  const auto h = static_cast<std::size_t>(height);
  Bytes out;
  std::size_t pendingRows = 0;  // empty rows not yet skipped
  for (std::size_t y = 0; y < h; ++y) {
    const std::uint8_t* row = bottomUp.data() + y * w;
    if (std::all_of(row, row + w, [](std::uint8_t v) { return v == 0; })) {
      // Empty rows after the last filled one are never written; the end of the bitmap covers them.
      ++pendingRows;
      continue;
    }
    // Whole empty rows are skipped with a delta that moves straight down.
    while (pendingRows > 0) {
      // A delta holds one byte of distance, so 300 empty rows become deltas of 255 and 45. The
      // previous line was ended, so the position is already at column 0.
      const auto dy = static_cast<std::uint8_t>(std::min<std::size_t>(pendingRows, 255));
      out.insert(out.end(), {0, 2, 0, dy});
      pendingRows -= dy;
    }
    std::size_t x = 0;
    while (x < w) {
      const std::size_t run = RunLength(row, x, w);
      const bool restIsZero = std::all_of(row + x, row + w, [](std::uint8_t v) { return v == 0; });
      if (restIsZero) break;  // the end of the line leaves them 0
      if (row[x] == 0 && run >= 3) {
        // A hole inside the row becomes a delta to the right, and the skipped pixels stay 0.
        out.insert(out.end(), {0, 2, static_cast<std::uint8_t>(run), 0});
        x += run;
      } else if (run >= 3) {
        out.insert(out.end(), {static_cast<std::uint8_t>(run), row[x]});
        x += run;
      } else {
        // Literal pixels up to the next run of three: absolute when there are
        // at least three of them, otherwise short encoded runs.
        std::size_t end = x;
        while (end < w && end - x < 255 && RunLength(row, end, w) < 3) ++end;
        const std::size_t count = end - x;
        // Absolute mode cannot hold fewer than three pixels: after a 0 byte, the counts 0, 1 and 2
        // mean end of line, end of bitmap and delta.
        if (count >= 3) {
          out.push_back(0);
          out.push_back(static_cast<std::uint8_t>(count));
          out.insert(out.end(), row + x, row + end);
          // Absolute runs fill an even number of bytes: 5 pixels take 2 + 5 + 1 = 8.
          if (count % 2 != 0) out.push_back(0);
          x = end;
        } else {
          // Writes one run of 1 or 2 and lets the loop take the rest: 7, 8 gives {1, 7}, then {1,
          // 8}.
          out.insert(out.end(), {static_cast<std::uint8_t>(RunLength(row, x, w)), row[x]});
          x += RunLength(row, x, w);
        }
      }
    }
    // The last row needs no end of line: the end of the bitmap follows.
    if (y + 1 < h) out.insert(out.end(), {0, 0});
  }
  // Written even when every row is empty, so an all-zero image encodes to just these two bytes.
  out.insert(out.end(), {0, 1});
  return out;
}

Bytes MakeBmp8(std::int32_t width, std::int32_t height,
               const std::vector<std::uint8_t>& topDownPixels, const BmpLayout& layout) {
  const auto w = static_cast<std::size_t>(width);
  const auto h = static_cast<std::size_t>(height);
  const std::vector<std::uint8_t> bottomUp = BottomUp(width, height, topDownPixels);
  Bytes pixels;
  if (layout.Rle8) {
    pixels = EncodeRle8(width, height, bottomUp);
  } else {
    // Padding bytes keep the 0 from assign. A width of 13 gives a stride of 16 when padded and 13
    // when not.
    const std::size_t stride = layout.PadRows ? bmp::RowStride(width) : w;
    pixels.assign(stride * h, 0);
    for (std::size_t stored = 0; stored < h; ++stored) {
      // A top-down file stores the top row first.
      const std::size_t bottomUpRow = layout.TopDown ? h - 1 - stored : stored;
      std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(bottomUpRow * w), w,
                  pixels.begin() + static_cast<std::ptrdiff_t>(stored * stride));
    }
  }
  const std::size_t paletteOffset = bmp::FileHeaderSize + layout.InfoSize;
  // The canonical layout gives 14 + 40 + 256 * 4 + 0 = 1078.
  const std::size_t dataOffset =
      paletteOffset + layout.PaletteEntries * bmp::PaletteEntrySize + layout.Gap;
  // The filler survives only in the trailing bytes: the front is zeroed next and the pixels are
  // copied over their part at the end.
  Bytes bmp(dataOffset + pixels.size() + layout.Trailing, 0x5C);
  std::fill(bmp.begin(), bmp.begin() + static_cast<std::ptrdiff_t>(dataOffset), std::uint8_t{0});
  // The file size counts the gap and trailing bytes, while the image size counts the pixel data
  // alone. A negative height marks rows stored top-down.
  WriteHeaders(bmp.data(), static_cast<std::uint32_t>(bmp.size()),
               static_cast<std::uint32_t>(dataOffset), layout.InfoSize, width,
               layout.TopDown ? -height : height, 8, layout.Rle8 ? bmp::Rle8 : bmp::Uncompressed,
               layout.ImageSizeZero ? 0 : static_cast<std::uint32_t>(pixels.size()));
  // ColoursUsedZero wins over ColoursCounted. Either one changes only the header fields, not how
  // many entries are stored.
  const std::uint32_t coloursUsed = layout.ColoursUsedZero  ? 0
                                    : layout.ColoursCounted ? layout.ColoursCounted
                                                            : layout.PaletteEntries;
  StoreU32(bmp.data() + bmp::ColoursUsedField, coloursUsed);
  StoreU32(bmp.data() + bmp::ColoursImportantField, coloursUsed);
  for (std::size_t i = 0; i < layout.PaletteEntries; ++i) {
    std::uint8_t* const entry = bmp.data() + paletteOffset + bmp::PaletteEntrySize * i;
    // The second byte alone keeps up to 256 entries distinct, whatever the seed. Entry 3 with seed
    // 1 is 3, 252, 2, and its fourth byte stays 0.
    entry[0] = static_cast<std::uint8_t>(i * layout.PaletteSeed);
    entry[1] = static_cast<std::uint8_t>(255 - i);
    entry[2] = static_cast<std::uint8_t>(i ^ layout.PaletteSeed);
  }
  std::copy(pixels.begin(), pixels.end(), bmp.begin() + static_cast<std::ptrdiff_t>(dataOffset));
  return bmp;
}

Bytes MakeBmp8(std::int32_t width, std::int32_t height,
               const std::vector<std::uint8_t>& topDownPixels, bool padRows,
               std::uint8_t paletteSeed) {
  BmpLayout layout;
  layout.PadRows = padRows;
  layout.PaletteSeed = paletteSeed;
  return MakeBmp8(width, height, topDownPixels, layout);
}

Bytes Rle8Claiming(std::int32_t width, std::int32_t height) {
  BmpLayout rle8;
  rle8.Rle8 = true;
  // Only the width and height are overwritten below, so the 12 bytes of RLE8 data and the image
  // size still describe 2x2.
  Bytes file = MakeBmp8(2, 2, {1, 2, 3, 4}, rle8);
  StoreI32(file.data() + bmp::WidthField, width);
  StoreI32(file.data() + bmp::HeightField, height);
  return file;
}

Bytes MakeBmpOfDepth(std::uint16_t bitsPerPixel, std::int32_t width, std::int32_t height) {
  // Rounds the row's bits up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) /
  // 32 * 4 = 16 bytes. The height must not be negative here.
  const std::size_t stride = (static_cast<std::size_t>(width) * bitsPerPixel + 31) / 32 * 4;
  Bytes bmp(bmp::HeadersSize + stride * static_cast<std::size_t>(height), 0x5A);
  std::fill(bmp.begin(), bmp.begin() + bmp::HeadersSize, std::uint8_t{0});
  WriteHeaders(bmp.data(), static_cast<std::uint32_t>(bmp.size()), bmp::HeadersSize,
               bmp::InfoHeaderSize, width, height, bitsPerPixel, bmp::Uncompressed,
               static_cast<std::uint32_t>(stride * static_cast<std::size_t>(height)));
  return bmp;
}

}  // namespace tavrel::testing
