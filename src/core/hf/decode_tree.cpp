/*
 * Rebuilds the code tree by following each code's bits down from the root, adding a node wherever
 * a branch is missing.
 */
#include "hf/decode_tree.h"

namespace tavrel::hf {

HfStatus ReadHuffTree(const std::uint8_t* lengths, BitReader codeSection, DecodeTree& tree) {
  int nextFree = 1;
  for (int s = 0; s < Symbols; ++s) {
    int node = 0;
    for (int k = 0; k < lengths[s]; ++k) {
      const unsigned bit = codeSection.TakeBit();
      if (codeSection.Overrun()) return HfStatus::Truncated;
      if (tree.Child[node][bit] == DecodeTree::NoChild) {
        // Lengths that call for more nodes than the arrays hold are refused before anything is
        // stored out of range.
        if (nextFree >= static_cast<int>(MaxNodes)) return HfStatus::BadCodeLengths;
        tree.Child[node][bit] = static_cast<std::int16_t>(nextFree++);
      }
      node = tree.Child[node][bit];
    }
    if (lengths[s] != 0) {
      tree.Leaf[node] = true;
      tree.Symbol[node] = static_cast<std::uint8_t>(s);
    }
  }
  return HfStatus::Ok;
}

}  // namespace tavrel::hf
