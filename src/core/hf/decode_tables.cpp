/*
 * Builds the lookup tables that decode a window of bits at a time. The first table gives the code
 * a window starts with, or the tree node where a longer code goes on. The second is derived from
 * it and packs several whole codes into one word, so FillFirst has to run before FillRuns.
 */
#include "hf/decode_tables.h"

#include <algorithm>
#include <bit>

namespace tavrel::hf {
namespace {

constexpr unsigned MinBits = 5;
// A table of 2^bits entries pays for itself over about sixteen times as many bytes.
constexpr unsigned BytesPerEntryShift = 4;

}  // namespace

unsigned TableBitsFor(std::size_t dataSize) {
  // For 1000 bytes, 1000 >> 4 is 62, which gives 6 bits; 100 bytes give 3, raised to MinBits.
  const unsigned wanted = static_cast<unsigned>(std::bit_width(dataSize >> BytesPerEntryShift));
  return std::clamp(wanted, MinBits, DecodeTables::MaxBits);
}

DecodeTables::DecodeTables(const DecodeTree& tree, unsigned bits)
    : bits_(bits),
      first_(new FirstCode[std::size_t{1} << bits]),
      runs_(new std::uint64_t[std::size_t{1} << bits]),
      runCounts_(new std::uint8_t[std::size_t{1} << bits]) {
  FillFirst(tree, 0, 0, 0);
  FillRuns();
}

// Visits the whole tree: the nodes within the table's bits fill its entries,
// and every node tells whether the tree lacks a branch.
void DecodeTables::FillFirst(const DecodeTree& tree, int node, unsigned depth, unsigned prefix) {
  for (unsigned bit = 0; bit < 2; ++bit) {
    const int child = tree.Child[node][bit];
    const unsigned childDepth = depth + 1;
    const unsigned code = prefix << 1 | bit;
    const bool inTable = childDepth <= bits_;
    if (child == DecodeTree::NoChild || tree.Leaf[child]) {
      if (child == DecodeTree::NoChild) complete_ = false;
      if (inTable) {
        const FirstCode entry =
            child == DecodeTree::NoChild
                ? FirstCode{}
                : FirstCode{tree.Symbol[child], static_cast<std::uint8_t>(childDepth), 0};
        // A short code owns every window that begins with it: with 5 bits, the code 10 fills 8
        // entries, 16 to 23.
        const std::size_t span = std::size_t{1} << (bits_ - childDepth);
        std::fill_n(first_.get() + (std::size_t{code} << (bits_ - childDepth)), span, entry);
      }
      continue;
    }
    if (childDepth == bits_) first_[code] = FirstCode{0, 0, static_cast<std::uint16_t>(child)};
    FillFirst(tree, child, childDepth, inTable ? code : 0);
  }
}

void DecodeTables::FillRuns() {
  const unsigned mask = (1u << bits_) - 1;
  for (unsigned window = 0; window <= mask; ++window) {
    std::uint64_t run = 0;
    unsigned used = 0;
    unsigned count = 0;
    while (count < MaxRun) {
      const FirstCode next = first_[(window << used) & mask];
      // The shift brings in zeros below the window's real bits, so a code reaching past bits_ may
      // be a false match and ends the run.
      if (next.Length == 0 || used + next.Length > bits_) break;
      ++count;
      run |= std::uint64_t{next.Symbol} << (8 * count);
      used += next.Length;
    }
    // The low byte holds the bits used, and the symbols follow from the second byte up in decoding
    // order.
    runs_[window] = count == 0 ? NoRun : run | used;
    runCounts_[window] = static_cast<std::uint8_t>(count);
  }
}

}  // namespace tavrel::hf
