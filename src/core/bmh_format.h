#pragma once

#include <array>
#include <cstdint>

#include "bmp.h"
#include "files.h"
#include "hf_block.h"

namespace tavrel {

// A BMH file is one HF block holding an 8-bit BMP less its 14-byte file header,
// always in the canonical layout: the 40-byte information header with a few
// fields normalised, 256 palette entries, then the pixels as the source stores
// them (RLE8 stays RLE8) and whatever follows them.
enum class BmhStatus {
  Ok,
  NotBmh,        // too short for an HF header, or the wrong magic
  TooLarge,      // sizes that do not fit the formats' signed 32-bit fields
  DecodeFailed,  // the HF block does not decode
  EncodeFailed,  // no HF block can hold the data (fewer than two distinct byte values)
};

// Packs an 8-bit BMP file, whose headers ParseBmpHeader accepted as `header`,
// into a BMH file. The file's own buffer is rearranged into the block's data
// on the way, so that no second copy of a large image is made; afterwards its
// bytes from offset 14 on are that data, the canonical image less its file
// header, against which the file can be checked.
BmhStatus PackBmp(Bytes& bmp, const BmpHeader& header, Bytes& bmh);

// The same on a copy of the file.
BmhStatus BmpToBmhBytes(ByteView bmp, const BmpHeader& header, Bytes& bmh);

// Unpacks a BMH file into the two parts of a BMP file, written one after the
// other: a rebuilt 14-byte file header and the block's data.
BmhStatus UnpackBmh(ByteView bmh, std::array<std::uint8_t, bmp::FileHeaderSize>& fileHeader,
                    Bytes& data);

// The same joined into one BMP file.
BmhStatus BmhToBmpBytes(ByteView bmh, Bytes& bmp);

}  // namespace tavrel
