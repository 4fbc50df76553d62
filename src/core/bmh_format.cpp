#include "bmh_format.h"

#include <algorithm>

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

}  // namespace

BmhStatus BmpToBmhBytes(ByteView bmp, const BmpHeader& header, Bytes& bmh) {
  bmh.clear();
  // A canonical source gives exactly its own bytes from offset 14 on; any
  // other has its header cut to 40 bytes, its palette filled up to 256
  // entries and the gap before its pixels dropped.
  const ByteView pixels = bmp.subspan(header.PixelOffset);
  constexpr std::size_t PixelsAt = bmp::DataOffset - bmp::FileHeaderSize;  // 1064
  if (pixels.size() > Int32Max - PixelsAt) return BmhStatus::TooLarge;
  Bytes data(PixelsAt + pixels.size(), 0);
  std::copy_n(bmp.begin() + bmp::FileHeaderSize, bmp::InfoHeaderSize, data.begin());
  NormaliseInfoHeader(data.data());
  std::copy_n(bmp.begin() + static_cast<std::ptrdiff_t>(header.PaletteOffset()),
              header.PaletteEntries * bmp::PaletteEntrySize, data.begin() + bmp::InfoHeaderSize);
  std::copy(pixels.begin(), pixels.end(), data.begin() + PixelsAt);

  switch (HuffEncode(data, bmh)) {
    case HfStatus::Ok: return BmhStatus::Ok;
    case HfStatus::TooLarge: return BmhStatus::TooLarge;
    case HfStatus::NoCode:
    case HfStatus::Truncated:
    case HfStatus::BadHeader:
    case HfStatus::BadCodeLengths:
    case HfStatus::MissingBranch: break;
  }
  // The normalised header alone holds four distinct byte values, so this
  // cannot happen; refuse rather than write something unreadable.
  bmh.clear();
  return BmhStatus::EncodeFailed;
}

BmhStatus BmhToBmpBytes(ByteView bmh, Bytes& bmp) {
  bmp.clear();
  const std::optional<HfHeader> header = ReadHfHeader(bmh);
  if (!header || header->Magic != hf::Magic) return BmhStatus::NotBmh;
  if (header->DataSize >= 0 &&
      static_cast<std::size_t>(header->DataSize) > Int32Max - bmp::FileHeaderSize) {
    return BmhStatus::TooLarge;
  }
  Bytes data;
  if (HuffDecode(bmh, data) != HfStatus::Ok) return BmhStatus::DecodeFailed;

  bmp.resize(bmp::FileHeaderSize);
  bmp::StoreFileHeader(bmp.data(), static_cast<std::uint32_t>(data.size() + bmp::FileHeaderSize));
  bmp.insert(bmp.end(), data.begin(), data.end());
  return BmhStatus::Ok;
}

}  // namespace tavrel
