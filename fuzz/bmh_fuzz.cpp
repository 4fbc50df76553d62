// Feeds arbitrary bytes to the BMH reader.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "base/little_endian.h"
#include "formats/bmh_format.h"
#include "require.h"

using tavrel::BmhStatus;
using tavrel::Bytes;
using tavrel::ByteView;
using tavrel::fuzz::Require;
namespace bmp = tavrel::bmp;

// Follows one input through read, pack, read and pack again, checking each result against the one
// before. It stops early where the reader refuses the input or the image's headers do not parse.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ByteView bmh(data, size);
  Bytes image;
  if (tavrel::BmhToBmpBytes(bmh, image) != BmhStatus::Ok) {
    Require(image.empty(), "a refused file gives no image");
    return 0;
  }
  const auto header = tavrel::ReadHfHeader(bmh);
  Require(header.has_value(), "an accepted file has an HF header");
  // DataSize counts the BMP without its 14-byte file header. The fields loaded below all lie in
  // that header, so this size also covers them.
  Require(image.size() == static_cast<std::size_t>(header->DataSize) + bmp::FileHeaderSize,
          "the image is the file header and DataSize bytes");
  Require(tavrel::LoadU16(image.data()) == bmp::Signature, "the image starts with BM");
  Require(tavrel::LoadU32(image.data() + bmp::FileSizeField) == image.size(),
          "the size field is the image's size");
  Require(tavrel::LoadU32(image.data() + bmp::PixelOffsetField) == bmp::DataOffset,
          "pixels start at 1078");

  // An image that packs again reads back the same, and packing settles: a
  // written file is canonical, so packing what it reads back changes nothing.
  tavrel::BmpHeader imageHeader;
  // The BMH reader can accept a block whose content is no valid BMP; that is no failure, but there
  // is nothing to pack.
  if (tavrel::ParseBmpHeader(image, image.size(), imageHeader) != tavrel::BmpStatus::Ok) return 0;
  Bytes repacked;
  Require(tavrel::BmpToBmhBytes(image, imageHeader, repacked) == BmhStatus::Ok,
          "an accepted image packs");
  Bytes reread;
  Require(tavrel::BmhToBmpBytes(repacked, reread) == BmhStatus::Ok, "a written file reads");
  Require(reread.size() == image.size(), "a written file keeps the image's size");
  // Relies on the equal sizes required just above: std::equal takes no end for the second range.
  Require(
      std::equal(reread.begin() + bmp::DataOffset, reread.end(), image.begin() + bmp::DataOffset),
      "a written file keeps the pixels");
  // Only with the standard info header and all 256 entries does the image's palette lie at the
  // same offset as in the file read back.
  if (imageHeader.InfoSize == bmp::InfoHeaderSize &&
      imageHeader.PaletteEntries == bmp::PaletteEntries) {
    Require(std::equal(reread.begin() + bmp::HeadersSize, reread.end(),
                       image.begin() + bmp::HeadersSize),
            "a canonical image keeps its palette");
  }
  tavrel::BmpHeader rereadHeader;
  Require(tavrel::ParseBmpHeader(reread, reread.size(), rereadHeader) == tavrel::BmpStatus::Ok,
          "a written file is a BMP");
  Bytes settled;
  Require(tavrel::BmpToBmhBytes(reread, rereadHeader, settled) == BmhStatus::Ok,
          "a read image packs");
  // Compared with the first packed file, not with the input, whose headers or coding may differ
  // from what the packer writes.
  Require(settled == repacked, "packing a read-back image gives the same file");
  return 0;
}
