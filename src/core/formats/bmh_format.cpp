#include "formats/bmh_format.h"

#include <algorithm>
#include <cstring>

#include "base/little_endian.h"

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

std::size_t HeadersAndPaletteBytes(const BmpHeader& header) {
  return header.PaletteOffset() + header.PaletteEntries * bmp::PaletteEntrySize;
}

BmhHead CanonicalHead(ByteView file, const BmpHeader& header) {
  BmhHead head{};
  std::memcpy(head.data(), file.data() + bmp::FileHeaderSize, bmp::InfoHeaderSize);
  NormaliseInfoHeader(head.data());
  std::memcpy(head.data() + bmp::InfoHeaderSize, file.data() + header.PaletteOffset(),
              header.PaletteEntries * bmp::PaletteEntrySize);
  return head;
}

bool HasBmhMagic(ByteView file) {
  return file.size() >= hf::HeaderSize && LoadU32(file.data() + hf::MagicOffset) == hf::Magic;
}

BmhStatus PackedStatus(HfStatus status) {
  switch (status) {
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
  return BmhStatus::EncodeFailed;
}

ByteView PixelBytes(ByteView file, const BmpHeader& header) {
  return file.subspan(header.PixelOffset);
}

BmhStatus BmpToBmhBytes(ByteView bmp, const BmpHeader& header, Bytes& bmh) {
  bmh.clear();
  // A canonical source gives exactly its own bytes from offset 14 on; any
  // other has its header cut to 40 bytes, its palette filled up to 256
  // entries, the gap before its pixels dropped and its last row's missing
  // padding written.
  const BmhHead head = CanonicalHead(bmp, header);
  const ByteView pixels = PixelBytes(bmp, header);
  const Bytes padding(MissingRowPadding(header, pixels.size()), 0);
  const ByteView pieces[] = {head, pixels, padding};
  const BmhStatus status = PackedStatus(HuffEncode(pieces, bmh));
  if (status != BmhStatus::Ok) bmh.clear();
  return status;
}

BmhStatus JudgeBmhHeader(ByteView bmh) {
  const std::optional<HfHeader> header = ReadHfHeader(bmh);
  if (!header || header->Magic != hf::Magic) return BmhStatus::NotBmh;
  if (header->DataSize >= 0 &&
      static_cast<std::size_t>(header->DataSize) > Int32Max - bmp::FileHeaderSize) {
    return BmhStatus::TooLarge;
  }
  return BmhStatus::Ok;
}

std::array<std::uint8_t, bmp::FileHeaderSize> BmpFileHeaderFor(std::size_t dataSize) {
  std::array<std::uint8_t, bmp::FileHeaderSize> fileHeader{};
  bmp::StoreFileHeader(fileHeader.data(),
                       static_cast<std::uint32_t>(dataSize + bmp::FileHeaderSize));
  return fileHeader;
}

BmhStatus UnpackBmh(ByteView bmh, std::array<std::uint8_t, bmp::FileHeaderSize>& fileHeader,
                    Bytes& data) {
  data.clear();
  if (const BmhStatus status = JudgeBmhHeader(bmh); status != BmhStatus::Ok) return status;
  if (HuffDecode(bmh, data) != HfStatus::Ok) return BmhStatus::DecodeFailed;
  fileHeader = BmpFileHeaderFor(data.size());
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
