#pragma once

#include <cstdint>
#include <optional>

#include "formats/hf/bit_reader.h"
#include "formats/hf_block.h"

namespace tavrel::hf {

// Where a block's parts are, from its header alone, checked against the
// bytes present before anything is indexed.
struct BlockSections {
  std::int32_t DataSize = 0;
  const std::uint8_t* CodeLengths = nullptr;
  BitSection Codes;
  std::size_t PayloadOffset = 0;  // where the payload begins in the block
  BitSection Payload;             // its Bytes only when the block is at hand whole
};

HfStatus LocateSections(ByteView block, BlockSections& sections);

// The same for a block of which `head` holds the first HeadBytes and
// `present` bytes are at hand in all, in a file: the payload is read later.
HfStatus LocateHead(ByteView head, std::uint64_t present, BlockSections& sections);

// The bytes before a block's payload, from its 32-byte header; nothing when
// the header is damaged.
std::optional<std::size_t> HeadBytes(ByteView header);

}  // namespace tavrel::hf
