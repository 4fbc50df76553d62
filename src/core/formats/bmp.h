#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/bytes.h"
#include "base/little_endian.h"

// The 8-bit BMP. This system writes one layout, the canonical one: a 14-byte
// file header, a 40-byte information header, 256 four-byte palette entries
// (blue, green, red, 0) and the pixels from offset 1078, rows bottom-up, each
// padded to a multiple of 4 bytes. It reads what paint programs write:
// information headers of 40 bytes or more, short palettes, pixels wherever the
// file header says, either row order, uncompressed or RLE8.
namespace tavrel::bmp {

inline constexpr std::string_view Extension = ".bmp";

inline constexpr std::uint16_t Signature = 19778;  // "BM"
inline constexpr std::size_t FileHeaderSize = 14;
inline constexpr std::size_t InfoHeaderSize = 40;
inline constexpr std::size_t HeadersSize = FileHeaderSize + InfoHeaderSize;  // 54
inline constexpr std::size_t PaletteEntries = 256;
inline constexpr std::size_t PaletteEntrySize = 4;
inline constexpr std::size_t PaletteSize = PaletteEntries * PaletteEntrySize;  // 1024
inline constexpr std::uint32_t DataOffset = HeadersSize + PaletteSize;         // 1078

inline constexpr std::uint32_t Uncompressed = 0;
inline constexpr std::uint32_t Rle8 = 1;

// Fields, as offsets in the file.
inline constexpr std::size_t SignatureField = 0;
inline constexpr std::size_t FileSizeField = 2;
inline constexpr std::size_t ReservedField1 = 6;
inline constexpr std::size_t ReservedField2 = 8;
inline constexpr std::size_t PixelOffsetField = 10;
inline constexpr std::size_t InfoSizeField = 14;
inline constexpr std::size_t WidthField = 18;
inline constexpr std::size_t HeightField = 22;
inline constexpr std::size_t PlanesField = 26;
inline constexpr std::size_t BitsPerPixelField = 28;
inline constexpr std::size_t CompressionField = 30;
inline constexpr std::size_t ImageSizeField = 34;
inline constexpr std::size_t XResolutionField = 38;
inline constexpr std::size_t YResolutionField = 42;
inline constexpr std::size_t ColoursUsedField = 46;
inline constexpr std::size_t ColoursImportantField = 50;

// Stored rows are padded to a multiple of 4 bytes.
inline constexpr std::size_t RowStride(std::int32_t width) {
  return (static_cast<std::size_t>(width) + 3) / 4 * 4;
}

using Palette = std::array<std::uint8_t, PaletteSize>;

// The file header of every BMP this system writes.
void StoreFileHeader(std::uint8_t* file, std::uint32_t fileSize);

// The canonical file and information headers and palette of a `width` x
// `height` image of padded rows, bottom-up: the 1078 bytes in front of its
// pixels.
std::array<std::uint8_t, DataOffset> CanonicalHeaders(std::int32_t width, std::int32_t height,
                                                      const Palette& palette);

}  // namespace tavrel::bmp

namespace tavrel {

enum class BmpStatus {
  Ok,
  NotBmp,         // no "BM", or too short for the file and information headers
  NotIndexed8,    // not 8 bits per pixel, an information header under 40 bytes
                  // (OS/2 1.x), or a compression other than none and RLE8
  BadSize,        // a width below 1, a height of 0, or more pixels than 32 bits count;
                  // judged only where pixels are drawn (JudgeBmpSize)
  BadPalette,     // no room for a palette entry before the pixels, or the palette runs
                  // past the end of the file
  PixelsMissing,  // the pixels start past the end, end before the last row, or an
                  // RLE8 absolute run is cut short
};

// What the headers say, checked against each other and the file's size.
struct BmpHeader {
  std::int32_t Width = 0;   // as stored
  std::int32_t Height = 0;  // the rows, never negative (TopDown tells their order); 0 also
                            // for a height field of -2^31, whose rows no int32 counts
  bool TopDown = false;
  std::uint32_t InfoSize = 0;
  std::uint32_t Compression = bmp::Uncompressed;
  std::uint32_t ImageSize = 0;
  std::uint32_t FileSize = 0;  // the file header's own field
  std::uint32_t PixelOffset = 0;
  std::uint32_t PaletteEntries = 0;  // as the file stores them, 1 to 256: every entry
                                     // that lies before the pixels, whatever the headers count

  std::size_t PaletteOffset() const { return bmp::FileHeaderSize + InfoSize; }
};

// The file begins with "BM".
bool HasBmpSignature(ByteView file);

// The bytes from the start of a file that ParseBmpHeader needs.
inline constexpr std::size_t BmpHeaderBytes = bmp::HeadersSize;

// Checks the headers at the start of `head` (at least BmpHeaderBytes of the
// file, or the whole file when shorter) for a file of `fileSize` bytes, so that
// a file can be refused before it is read whole. Width and height are not
// judged: the BMH conversion carries the pixels' bytes, whatever they make.
BmpStatus ParseBmpHeader(ByteView head, std::uint64_t fileSize, BmpHeader& header);

// Whether the pixels of headers that ParseBmpHeader accepted can be drawn:
// BadSize or Ok.
BmpStatus JudgeBmpSize(const BmpHeader& header);

// The zeros that complete the last row of uncompressed padded rows whose file
// ends before that row's padding, `pixelBytes` being what the file holds from
// its pixels on; 0 for any other file.
std::size_t MissingRowPadding(const BmpHeader& header, std::uint64_t pixelBytes);

// ParseBmpHeader, then JudgeBmpSize: the headers of an image to be drawn.
BmpStatus ParseDrawnBmpHeader(ByteView head, std::uint64_t fileSize, BmpHeader& header);

// An 8-bit image as the conversions work on it.
struct BmpImage {
  BmpHeader Header;
  bmp::Palette Palette{};  // 256 entries; those the file lacks are zero
  Bytes Pixels;            // Width x Height bytes, rows of exactly Width bytes, bottom row first
};

// The same rows of exactly `width` bytes in the other order: top-down rows
// become bottom-up ones, and back.
Bytes FlipRows(ByteView rows, std::int32_t width, std::int32_t height);
// The same into `flipped`, which holds as many bytes as `rows`.
void FlipRows(ByteView rows, std::int32_t width, std::int32_t height,
              std::span<std::uint8_t> flipped);

// Whether a standard file of `width` x `height` padded rows fits the BMP
// fields: sides of 1 or more, its size within the signed 32-bit range.
bool FitsStandardBmp(std::int32_t width, std::int32_t height);

// A standard 8-bit BMP file, as tavrel writes frame files: the canonical
// headers and palette, then `bottomUp` (rows of exactly `width` bytes, bottom
// row first) with each row padded. The size must be one FitsStandardBmp takes.
Bytes StandardBmpFile(std::int32_t width, std::int32_t height, const bmp::Palette& palette,
                      ByteView bottomUp);

// Reads a whole 8-bit BMP file, its size judged too: its palette, and its
// pixels decoded and put in bottom-up order. Skipped RLE8 pixels become 0.
BmpStatus ReadBmp(ByteView file, BmpImage& image);

// What ReadBmp says of `file`, found without decoding it: nothing is
// allocated, so a file of a few bytes whose headers claim billions of pixels
// costs nothing to judge.
BmpStatus JudgeBmp(ByteView file);

// Draws the pixels of `file`, which JudgeBmp found sound and whose headers
// are `header`, into `rows`: Width x Height bytes, top row first, as ReadBmp
// decodes them.
void DrawBmp(ByteView file, const BmpHeader& header, std::span<std::uint8_t> rows);

}  // namespace tavrel
