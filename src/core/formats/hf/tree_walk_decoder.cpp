/*
 * Decodes a block by walking its code tree from the root, one payload bit per step, once the
 * sections are located and the tree is built.
 */
#include "formats/hf/tree_walk_decoder.h"

#include "formats/hf/block_sections.h"

namespace tavrel::hf {

HfStatus DecodeByTreeWalk(const DecodeTree& tree, BitReader& payload, std::span<std::uint8_t> out) {
  for (std::uint8_t& byte : out) {
    int node = 0;
    do {
      const unsigned bit = payload.TakeBit();
      // Tested before the bit is used, so a payload that ends inside a code gives Truncated, not
      // MissingBranch.
      if (payload.Overrun()) return HfStatus::Truncated;
      node = tree.Child[node][bit];
      if (node == DecodeTree::NoChild) return HfStatus::MissingBranch;
    } while (!tree.Leaf[node]);
    byte = tree.Symbol[node];
  }
  return HfStatus::Ok;
}

HfStatus HuffDecodeByTreeWalk(ByteView block, Bytes& data) {
  data.clear();
  BlockSections sections;
  if (const HfStatus status = LocateSections(block, sections); status != HfStatus::Ok)
    return status;
  DecodeTree tree;
  if (const HfStatus status =
          ReadHuffTreeBitByBit(sections.CodeLengths, BitReader(sections.Codes), tree);
      status != HfStatus::Ok) {
    return status;
  }
  Bytes out(static_cast<std::size_t>(sections.DataSize));
  BitReader payload(sections.Payload);
  if (const HfStatus status = DecodeByTreeWalk(tree, payload, out); status != HfStatus::Ok) {
    return status;
  }
  // Handed over only when every byte is decoded, so any failure above leaves `data` empty.
  data = std::move(out);
  return HfStatus::Ok;
}

}  // namespace tavrel::hf
