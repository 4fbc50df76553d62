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
  const std::uint8_t* CodeSection = nullptr;
  std::size_t CodeBytes = 0;
  const std::uint8_t* Payload = nullptr;
  std::size_t PayloadBytes = 0;
  std::uint32_t PayloadBits = 0;

  BitReader CodeBits() const { return BitReader(CodeSection, CodeBytes, CodeBytes * 8); }
  BitReader PayloadReader() const { return BitReader(Payload, PayloadBytes, PayloadBits); }
};

HfStatus LocateSections(ByteView block, BlockSections& sections);

}  // namespace tavrel::hf
