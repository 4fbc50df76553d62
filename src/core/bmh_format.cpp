#include "bmh_format.h"

#include <algorithm>
#include <cstring>

#include "little_endian.h"

namespace tavrel {
namespace {

// The information header, as offsets in the block's data.
std::size_t InfoField(std::size_t fileOffset) { return fileOffset - bmp::FileHeaderSize; }

// Information-header fields a BMH file always carries with these values,
// whatever the source held.
void NormaliseInfoHeader(std::uint8_t* info) {
  StoreU32(info + InfoField(bmp::InfoSizeField), bmp::InfoHeaderSize);
  StoreU16(info + InfoField(bmp::PlanesField), 1);
  StoreU16(info + InfoField(bmp::BitsPerPixelField), 8);
  StoreU32(info + InfoField(bmp::XResolutionField), 0);
  StoreU32(info + InfoField(bmp::YResolutionField), 0);
  StoreU32(info + InfoField(bmp::ColoursUsedField), bmp::PaletteEntries);
  StoreU32(info + InfoField(bmp::ColoursImportantField), bmp::PaletteEntries);
}

// Moves the palette and the pixels within the file's buffer to where the
// canonical layout has them: the palette right behind a 40-byte header,
// filled up to 256 entries, the pixels at 1078. Whatever moves towards the end
// moves first, so nothing is overwritten before it has moved.
void Canonicalise(Bytes& file, const BmpHeader& header) {
  const std::size_t paletteBytes = header.PaletteEntries * bmp::PaletteEntrySize;
  const std::size_t pixelBytes = file.size() - header.PixelOffset;
  const auto movePalette = [&] {
    std::memmove(file.data() + bmp::HeadersSize, file.data() + header.PaletteOffset(),
                 paletteBytes);
    std::fill(file.begin() + static_cast<std::ptrdiff_t>(bmp::HeadersSize + paletteBytes),
              file.begin() + bmp::DataOffset, std::uint8_t{0});
  };
  if (header.PixelOffset < bmp::DataOffset) {
    file.resize(bmp::DataOffset + pixelBytes);
    std::memmove(file.data() + bmp::DataOffset, file.data() + header.PixelOffset, pixelBytes);
    movePalette();
  } else {
    movePalette();
    std::memmove(file.data() + bmp::DataOffset, file.data() + header.PixelOffset, pixelBytes);
    file.resize(bmp::DataOffset + pixelBytes);
  }
}

}  // namespace

BmhStatus PackBmp(Bytes& bmp, const BmpHeader& header, Bytes& bmh) {
  bmh.clear();
  // A canonical source gives exactly its own bytes from offset 14 on; any
  // other has its header cut to 40 bytes, its palette filled up to 256
  // entries and the gap before its pixels dropped.
  constexpr std::size_t PixelsAt = bmp::DataOffset - bmp::FileHeaderSize;  // 1064
  if (bmp.size() - header.PixelOffset > Int32Max - PixelsAt) return BmhStatus::TooLarge;
  Canonicalise(bmp, header);
  const ByteView data = ByteView(bmp).subspan(bmp::FileHeaderSize);
  NormaliseInfoHeader(bmp.data() + bmp::FileHeaderSize);

  switch (HuffEncode(data, bmh)) {
    case HfStatus::Ok:
      return BmhStatus::Ok;
    case HfStatus::TooLarge:
      return BmhStatus::TooLarge;
    case HfStatus::NoCode:
    case HfStatus::Truncated:
    case HfStatus::BadHeader:
    case HfStatus::BadCodeLengths:
    case HfStatus::MissingBranch:
      break;
  }
  // The normalised header alone holds four distinct byte values, so this
  // cannot happen; refuse rather than write something unreadable.
  bmh.clear();
  return BmhStatus::EncodeFailed;
}

BmhStatus BmpToBmhBytes(ByteView bmp, const BmpHeader& header, Bytes& bmh) {
  Bytes copy(bmp.begin(), bmp.end());
  return PackBmp(copy, header, bmh);
}

BmhStatus UnpackBmh(ByteView bmh, std::array<std::uint8_t, bmp::FileHeaderSize>& fileHeader,
                    Bytes& data) {
  data.clear();
  const std::optional<HfHeader> header = ReadHfHeader(bmh);
  if (!header || header->Magic != hf::Magic) return BmhStatus::NotBmh;
  if (header->DataSize >= 0 &&
      static_cast<std::size_t>(header->DataSize) > Int32Max - bmp::FileHeaderSize) {
    return BmhStatus::TooLarge;
  }
  if (HuffDecode(bmh, data) != HfStatus::Ok) return BmhStatus::DecodeFailed;
  bmp::StoreFileHeader(fileHeader.data(),
                       static_cast<std::uint32_t>(data.size() + bmp::FileHeaderSize));
  return BmhStatus::Ok;
}

BmhStatus BmhToBmpBytes(ByteView bmh, Bytes& bmp) {
  bmp.clear();
  std::array<std::uint8_t, bmp::FileHeaderSize> fileHeader{};
  Bytes data;
  if (const BmhStatus status = UnpackBmh(bmh, fileHeader, data); status != BmhStatus::Ok) {
    return status;
  }
  bmp.reserve(fileHeader.size() + data.size());
  bmp.assign(fileHeader.begin(), fileHeader.end());
  bmp.insert(bmp.end(), data.begin(), data.end());
  return BmhStatus::Ok;
}

}  // namespace tavrel
