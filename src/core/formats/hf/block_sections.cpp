/*
 * Works out where a block's code lengths, code section and payload lie, using the sizes in its
 * header. ReadSizes checks those sizes against each other, and LocateHead then checks them against
 * the bytes present before it forms any pointer past the header. LocateSections adds the payload's
 * pointer for a block held whole in memory.
 */
#include "formats/hf/block_sections.h"

#include "base/little_endian.h"

namespace tavrel {

std::optional<HfHeader> ReadHfHeader(ByteView block) {
  if (block.size() < hf::HeaderSize) return std::nullopt;
  HfHeader header;
  header.BlockSize = LoadI32(&block[hf::BlockSizeOffset]);
  header.DataSize = LoadI32(&block[hf::DataSizeOffset]);
  header.Magic = LoadU32(&block[hf::MagicOffset]);
  header.PayloadBits = LoadI32(&block[hf::PayloadBitsOffset]);
  return header;
}

namespace hf {

namespace {

struct Sizes {
  std::int32_t DataSize = 0;
  std::uint64_t Block = 0;
  std::size_t CodeBytes = 0;
  std::size_t PayloadBytes = 0;
  std::uint64_t PayloadBits = 0;
};

HfStatus ReadSizes(ByteView head, Sizes& sizes) {
  const std::optional<HfHeader> header = ReadHfHeader(head);
  if (!header) return HfStatus::Truncated;
  // Negative fields are refused first, so the casts to unsigned types below keep their values.
  if (header->DataSize < 0 || header->PayloadBits < 0 || header->BlockSize < 0) {
    return HfStatus::BadHeader;
  }
  // The payload is its bytes: every bit of them is read as the codes need,
  // fill bits of the last one included. A byte of data takes at least a bit,
  // so a larger count cannot be in them.
  const std::int64_t payloadBytes = SectionBytes(header->PayloadBits);
  const std::int64_t payloadBits = payloadBytes * 8;
  // A payload of 2 bytes has 16 bits, so a DataSize of 16 passes and 17 is refused.
  if (header->DataSize > payloadBits) return HfStatus::BadHeader;

  // The code section has no size field of its own: it is what the tables and payload leave of
  // BlockSize. Working in 64 bits lets a BlockSize that is too small show as a negative result.
  const std::int64_t codeBytes =
      std::int64_t{header->BlockSize} - payloadBytes - static_cast<std::int64_t>(TablesEnd);
  if (codeBytes < 0) return HfStatus::BadHeader;
  sizes = {header->DataSize, static_cast<std::uint64_t>(header->BlockSize),
           static_cast<std::size_t>(codeBytes), static_cast<std::size_t>(payloadBytes),
           static_cast<std::uint64_t>(payloadBits)};
  return HfStatus::Ok;
}

}  // namespace

std::optional<std::size_t> HeadBytes(ByteView header) {
  Sizes sizes;
  if (ReadSizes(header, sizes) != HfStatus::Ok) return std::nullopt;
  return TablesEnd + sizes.CodeBytes;
}

HfStatus LocateHead(ByteView head, std::uint64_t present, BlockSections& sections) {
  Sizes sizes;
  if (const HfStatus status = ReadSizes(head, sizes); status != HfStatus::Ok) return status;
  // The whole block must be present, but only the part before the payload has to be in `head`.
  // `sections` stays untouched on failure.
  if (sizes.Block > present || TablesEnd + sizes.CodeBytes > head.size()) {
    return HfStatus::Truncated;
  }
  sections.DataSize = sizes.DataSize;
  sections.CodeLengths = head.data() + HeaderSize;
  sections.Codes = {head.data() + TablesEnd, sizes.CodeBytes, sizes.CodeBytes * 8};
  sections.PayloadOffset = TablesEnd + sizes.CodeBytes;
  sections.Payload = {nullptr, sizes.PayloadBytes, sizes.PayloadBits};
  return HfStatus::Ok;
}

HfStatus LocateSections(ByteView block, BlockSections& sections) {
  const HfStatus status = LocateHead(block, block.size(), sections);
  // The payload ends exactly at BlockSize, which LocateHead has checked against block.size().
  if (status == HfStatus::Ok) sections.Payload.Bytes = block.data() + sections.PayloadOffset;
  return status;
}

}  // namespace hf
}  // namespace tavrel
