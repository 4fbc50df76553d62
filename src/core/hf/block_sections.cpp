/*
 * Splits a block into header, code lengths, codes and payload, checking the header's numbers
 * before any pointer is formed from them. The sections point into the caller's block instead of
 * copying it, and are filled in only on Ok.
 */
#include "hf/block_sections.h"

#include "little_endian.h"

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

HfStatus LocateSections(ByteView block, BlockSections& sections) {
  const std::optional<HfHeader> header = ReadHfHeader(block);
  if (!header) return HfStatus::Truncated;
  if (header->DataSize < 0 || header->PayloadBits < 0 || header->BlockSize < 0) {
    return HfStatus::BadHeader;
  }
  // Every byte takes at least one bit, so a larger count cannot be in the payload.
  if (header->DataSize > header->PayloadBits) return HfStatus::BadHeader;

  const std::int64_t payloadBytes = SectionBytes(header->PayloadBits);
  // No size is read for the codes: they get what BlockSize leaves, so 100 bytes beyond TablesEnd
  // with a 60-byte payload leave 40.
  const std::int64_t codeBytes =
      std::int64_t{header->BlockSize} - payloadBytes - static_cast<std::int64_t>(TablesEnd);
  if (codeBytes < 0) return HfStatus::BadHeader;
  // BlockSize cannot be negative here, so the cast keeps its value; a block longer than BlockSize
  // passes, its extra bytes unused.
  if (static_cast<std::uint64_t>(header->BlockSize) > block.size()) return HfStatus::Truncated;

  sections.DataSize = header->DataSize;
  sections.CodeLengths = block.data() + HeaderSize;
  const std::size_t codeSize = static_cast<std::size_t>(codeBytes);
  sections.Codes = {block.data() + TablesEnd, codeSize, codeSize * 8};
  sections.Payload = {block.data() + TablesEnd + codeSize, static_cast<std::size_t>(payloadBytes),
                      static_cast<std::uint64_t>(header->PayloadBits)};
  return HfStatus::Ok;
}

}  // namespace hf
}  // namespace tavrel
