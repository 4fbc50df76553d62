#pragma once

#include <array>
#include <cstdint>

#include "formats/hf/bit_reader.h"
#include "formats/hf_block.h"

namespace tavrel::hf {

// The code tree as a block's code section describes it; node 0 is the root.
// A code that runs through another code's leaf is followed, not refused:
// decoding stops at the first leaf on its way, as the block's reader always did.
struct DecodeTree {
  static constexpr std::int16_t NoChild = 0;  // the root is nobody's child
  std::array<std::array<std::int16_t, 2>, NodeTableSize> Child{};
  std::array<std::uint8_t, NodeTableSize> Symbol{};
  std::array<bool, NodeTableSize> Leaf{};
  int Nodes = 1;  // made so far, numbered in the order they were made
};

// Builds the tree from the code-length table and the code section.
HfStatus ReadHuffTree(const std::uint8_t* lengths, BitReader codeSection, DecodeTree& tree);

// The same tree, every code followed from the root a bit at a time: the plain
// way, kept as the measure of ReadHuffTree.
HfStatus ReadHuffTreeBitByBit(const std::uint8_t* lengths, BitReader codeSection, DecodeTree& tree);

// The length of the longest code in the code-length table.
unsigned LongestCode(const std::uint8_t* lengths);

}  // namespace tavrel::hf
