#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/bytes.h"
#include "formats/bmp.h"
#include "formats/hf_block.h"

namespace tavrel {

// A BMH file is one HF block holding an 8-bit BMP less its 14-byte file header,
// always in the canonical layout: the 40-byte information header with a few
// fields normalised, 256 palette entries, then the pixels as the source stores
// them (RLE8 stays RLE8) and whatever follows them; uncompressed padded rows
// whose last row lacks its padding get it, as zeros.
namespace bmh {
inline constexpr std::string_view Extension = ".bmh";
}

enum class BmhStatus {
  Ok,
  NotBmh,        // too short for an HF header, or the wrong magic
  TooLarge,      // sizes that do not fit the formats' signed 32-bit fields
  DecodeFailed,  // the HF block does not decode
  EncodeFailed,  // no HF block can hold the data (fewer than two distinct byte values)
};

// The block's data before the pixels: the information header cut to 40
// bytes with a few fields normalised, and the palette filled up to 256
// entries. `file` holds at least the file's first HeadersAndPaletteBytes.
using BmhHead = std::array<std::uint8_t, bmp::DataOffset - bmp::FileHeaderSize>;
BmhHead CanonicalHead(ByteView file, const BmpHeader& header);
std::size_t HeadersAndPaletteBytes(const BmpHeader& header);

// The rest of the block's data: the pixels as the file stores them and
// whatever follows them; any gap before them is dropped.
ByteView PixelBytes(ByteView file, const BmpHeader& header);

// The file is long enough for an HF header and has its magic.
bool HasBmhMagic(ByteView file);

// What packing the data came to, in a BMH file's terms.
BmhStatus PackedStatus(HfStatus status);

// Packs an 8-bit BMP file, whose headers ParseBmpHeader accepted as
// `header`, into a BMH file: the canonical head and the pixels, never joined.
BmhStatus BmpToBmhBytes(ByteView bmp, const BmpHeader& header, Bytes& bmh);

// Judges a BMH file's header before its block is unpacked: NotBmh, TooLarge
// or Ok.
BmhStatus JudgeBmhHeader(ByteView bmh);

// The file header of a BMP file whose data, from offset 14 on, is `dataSize`
// bytes.
std::array<std::uint8_t, bmp::FileHeaderSize> BmpFileHeaderFor(std::size_t dataSize);

// Unpacks a BMH file into the two parts of a BMP file, written one after the
// other: a rebuilt 14-byte file header and the block's data.
BmhStatus UnpackBmh(ByteView bmh, std::array<std::uint8_t, bmp::FileHeaderSize>& fileHeader,
                    Bytes& data);

// The same joined into one BMP file.
BmhStatus BmhToBmpBytes(ByteView bmh, Bytes& bmp);

}  // namespace tavrel
