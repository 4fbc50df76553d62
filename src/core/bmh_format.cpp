#include "bmh_format.h"

#include <limits>

#include "little_endian.h"

namespace tavrel {
namespace {

constexpr std::size_t Int32Max = std::numeric_limits<std::int32_t>::max();

// Information-header fields a BMH file always carries with these values,
// whatever the source held. Offsets count from the information header.
void NormaliseInfoHeader(std::uint8_t* info) {
  StoreU32(info + 0, bmp::InfoHeaderSize);
  StoreU16(info + 12, 1);   // planes
  StoreU16(info + 14, 8);   // bits per pixel
  StoreU32(info + 24, 0);   // horizontal resolution
  StoreU32(info + 28, 0);   // vertical resolution
  StoreU32(info + 32, 256);  // colours used
  StoreU32(info + 36, 256);  // colours important
}

}  // namespace

BmhStatus BmpToBmhBytes(ByteView bmp, Bytes& bmh) {
  bmh.clear();
  if (bmp.size() < bmp::HeadersSize || LoadU16(bmp.data()) != bmp::Signature ||
      LoadU16(bmp.data() + bmp::BitsPerPixelOffset) != 8) {
    return BmhStatus::NotBmp256;
  }
  Bytes data(bmp.begin() + bmp::FileHeaderSize, bmp.end());
  NormaliseInfoHeader(data.data());
  switch (HuffEncode(data, bmh)) {
    case HfStatus::Ok: return BmhStatus::Ok;
    case HfStatus::TooLarge: return BmhStatus::TooLarge;
    default: break;
  }
  // The normalised header alone holds four distinct byte values, so no other
  // outcome can happen; refuse rather than write something unreadable.
  bmh.clear();
  return BmhStatus::NotBmp256;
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
