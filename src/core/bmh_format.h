#pragma once

#include "bmp.h"
#include "files.h"
#include "hf_block.h"

namespace tavrel {

// A BMH file is one HF block holding an 8-bit BMP less its 14-byte file header,
// with a few information-header fields normalised.
enum class BmhStatus {
  Ok,
  NotBmp256,  // not "BM", not 8 bits per pixel, or too short for its headers
  NotBmh,     // too short for an HF header, or the wrong magic
  TooLarge,   // sizes that do not fit the formats' signed 32-bit fields
  DecodeFailed,
};

// Packs a whole 8-bit BMP file into a BMH file.
BmhStatus BmpToBmhBytes(ByteView bmp, Bytes& bmh);

// Unpacks a BMH file into a BMP file with a rebuilt 14-byte file header.
BmhStatus BmhToBmpBytes(ByteView bmh, Bytes& bmp);

}  // namespace tavrel
