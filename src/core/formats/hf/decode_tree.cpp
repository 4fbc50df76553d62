#include "formats/hf/decode_tree.h"

#include <algorithm>
#include <bit>

namespace tavrel::hf {
namespace {

// Codes up to this long are taken from the code section in one piece.
constexpr unsigned WholeCodeBits = BitReader::MinWindow;

class TreeBuilder {
 public:
  explicit TreeBuilder(DecodeTree& tree) : tree_(tree) {}

  // Follows `code`, `length` bits read from its highest, on from the node
  // `path` holds at `depth`, making the branches that are missing, and
  // records the nodes passed in `path` by depth.
  HfStatus Follow(std::uint64_t code, unsigned length, unsigned depth, std::int16_t* path,
                  int& node) {
    node = path[depth];
    for (; depth < length; ++depth) {
      const unsigned bit = static_cast<unsigned>(code >> (length - 1 - depth)) & 1;
      if (const HfStatus status = Step(node, bit); status != HfStatus::Ok) return status;
      path[depth + 1] = static_cast<std::int16_t>(node);
    }
    return HfStatus::Ok;
  }

  // Follows a code of any length from the root, one bit of the section at a
  // time, so that a section that ends inside it is noticed at that bit.
  HfStatus FollowBitByBit(BitReader& codeSection, unsigned length, int& node) {
    node = 0;
    for (unsigned k = 0; k < length; ++k) {
      const unsigned bit = codeSection.TakeBit();
      if (codeSection.Overrun()) return HfStatus::Truncated;
      if (const HfStatus status = Step(node, bit); status != HfStatus::Ok) return status;
    }
    return HfStatus::Ok;
  }

  void EndCode(int node, int symbol) {
    tree_.Leaf[node] = true;
    tree_.Symbol[node] = static_cast<std::uint8_t>(symbol);
  }

 private:
  HfStatus Step(int& node, unsigned bit) {
    std::int16_t& child = tree_.Child[node][bit];
    if (child == DecodeTree::NoChild) {
      if (tree_.Nodes >= static_cast<int>(NodeTableSize)) return HfStatus::BadCodeLengths;
      child = static_cast<std::int16_t>(tree_.Nodes++);
    }
    node = child;
    return HfStatus::Ok;
  }

  DecodeTree& tree_;
};

// How many leading bits two codes have in common.
unsigned SharedBits(std::uint64_t a, unsigned aLength, std::uint64_t b, unsigned bLength) {
  const unsigned shared = std::min(aLength, bLength);
  if (shared == 0) return 0;
  const std::uint64_t differ = (a >> (aLength - shared)) ^ (b >> (bLength - shared));
  return shared - static_cast<unsigned>(std::bit_width(differ));
}

}  // namespace

// A code takes the same nodes as the one before it for as long as their bits
// agree; in the writer's order neighbours share most of their bits, so only
// the last few are followed down the tree.
HfStatus ReadHuffTree(const std::uint8_t* lengths, BitReader codeSection, DecodeTree& tree) {
  TreeBuilder builder(tree);
  std::array<std::int16_t, WholeCodeBits + 1> path{};  // the last code's nodes, by depth
  std::uint64_t lastCode = 0;
  unsigned lastLength = 0;  // 0: no last code to follow
  for (int s = 0; s < Symbols; ++s) {
    const unsigned length = lengths[s];
    if (length == 0) continue;
    const BitReader codeStart = codeSection;
    int node = 0;
    if (length <= WholeCodeBits) {
      codeSection.Refill();
      const std::uint64_t code = codeSection.Look(length);
      codeSection.Skip(length);
      if (!codeSection.Overrun()) {
        const unsigned same = SharedBits(code, length, lastCode, lastLength);
        if (const HfStatus status = builder.Follow(code, length, same, path.data(), node);
            status != HfStatus::Ok) {
          return status;
        }
        builder.EndCode(node, s);
        lastCode = code;
        lastLength = length;
        continue;
      }
    }
    // A long code, or one the section ends inside: which fault comes first
    // depends on the bit where the section ends.
    codeSection = codeStart;
    if (const HfStatus status = builder.FollowBitByBit(codeSection, length, node);
        status != HfStatus::Ok) {
      return status;
    }
    builder.EndCode(node, s);
    lastLength = 0;
  }
  return HfStatus::Ok;
}

HfStatus ReadHuffTreeBitByBit(const std::uint8_t* lengths, BitReader codeSection,
                              DecodeTree& tree) {
  TreeBuilder builder(tree);
  for (int s = 0; s < Symbols; ++s) {
    if (lengths[s] == 0) continue;
    int node = 0;
    if (const HfStatus status = builder.FollowBitByBit(codeSection, lengths[s], node);
        status != HfStatus::Ok) {
      return status;
    }
    builder.EndCode(node, s);
  }
  return HfStatus::Ok;
}

unsigned LongestCode(const std::uint8_t* lengths) {
  return *std::max_element(lengths, lengths + Symbols);
}

}  // namespace tavrel::hf
