#pragma once

#include <cstdint>

#include "hf/bit_reader.h"
#include "hf_block.h"

namespace tavrel::hf {

// Where a block's parts are, from its header alone, checked against the
// bytes present before anything is indexed.
struct BlockSections {
  std::int32_t DataSize = 0;
  const std::uint8_t* CodeLengths = nullptr;
  BitSection Codes;
  BitSection Payload;
};

HfStatus LocateSections(ByteView block, BlockSections& sections);

}  // namespace tavrel::hf
