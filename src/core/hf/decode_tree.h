#pragma once

#include <array>
#include <cstdint>

#include "hf/bit_reader.h"
#include "hf_block.h"

namespace tavrel::hf {

// The code tree as a block's code section describes it; node 0 is the root.
// A code that runs through another code's leaf is followed, not refused:
// decoding stops at the first leaf on its way, as the block's reader always did.
struct DecodeTree {
  static constexpr std::int16_t NoChild = 0;  // the root is nobody's child
  std::array<std::array<std::int16_t, 2>, MaxNodes> Child{};
  std::array<std::uint8_t, MaxNodes> Symbol{};
  std::array<bool, MaxNodes> Leaf{};
};

// Builds the tree from the code-length table and the code section.
HfStatus ReadHuffTree(const std::uint8_t* lengths, BitReader codeSection, DecodeTree& tree);

}  // namespace tavrel::hf
