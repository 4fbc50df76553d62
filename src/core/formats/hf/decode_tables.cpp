#include "formats/hf/decode_tables.h"

#include <algorithm>
#include <bit>

namespace tavrel::hf {
namespace {

constexpr unsigned MinBits = 5;
// A run entry pays for itself over about sixteen times as many bytes; a
// first-code entry, a mere store, over about two.
constexpr unsigned BytesPerRunShift = 4;
constexpr unsigned BytesPerFirstCodeShift = 1;
// However large the data, the sub-tables of a hostile code stay this small
// (256 KiB); the writer's codes need a few thousand entries at most.
constexpr std::size_t MaxSubEntries = std::size_t{1} << 16;

unsigned BitsWorth(std::size_t dataSize, unsigned bytesPerEntryShift) {
  return static_cast<unsigned>(std::bit_width(dataSize >> bytesPerEntryShift));
}

}  // namespace

DecodeTables::Sizes TableSizesFor(std::size_t dataSize, unsigned longestCode) {
  const unsigned bits =
      std::clamp(BitsWorth(dataSize, BytesPerRunShift), MinBits, DecodeTables::MaxBits);
  const unsigned firstBits = std::min(longestCode, BitsWorth(dataSize, BytesPerFirstCodeShift));
  // A sub-table entry costs what a first-code entry does.
  const std::size_t subEntries = std::min(dataSize >> BytesPerFirstCodeShift, MaxSubEntries);
  return {bits, std::clamp(firstBits, bits, DecodeTables::MaxBits), subEntries};
}

DecodeTables::DecodeTables(Sizes sizes)
    : bits_(sizes.Bits),
      firstBits_(sizes.FirstBits),
      first_(new FirstCode[std::size_t{1} << sizes.FirstBits]),
      runs_(new std::uint64_t[std::size_t{1} << sizes.Bits]),
      runCounts_(new std::uint8_t[std::size_t{1} << sizes.Bits]) {}

DecodeTables::DecodeTables(const DecodeTree& tree, Sizes sizes) : DecodeTables(sizes) {
  FillFirst(tree, 0, 0, 0);
  FillRuns();
  FillSubTables(tree, sizes.SubEntries);
}

std::optional<DecodeTables> DecodeTables::FromCodes(const std::uint8_t* lengths,
                                                    BitReader codeSection, Sizes sizes) {
  // The share of all bit strings each code begins, in table entries: exactly
  // all of them, or some strings begin with no code or with two.
  std::uint32_t entries = 0;
  for (int s = 0; s < Symbols; ++s) {
    if (lengths[s] > sizes.FirstBits) return std::nullopt;
    if (lengths[s] != 0) entries += std::uint32_t{1} << (sizes.FirstBits - lengths[s]);
  }
  if (entries != std::uint32_t{1} << sizes.FirstBits) return std::nullopt;
  std::optional<DecodeTables> tables(DecodeTables{sizes});
  if (!tables->FillFirst(lengths, codeSection)) return std::nullopt;
  tables->FillRuns();
  return tables;
}

// Visits the whole tree: the nodes within the first-code table's bits fill
// its entries, and every node tells whether the tree lacks a branch.
void DecodeTables::FillFirst(const DecodeTree& tree, int node, unsigned depth, unsigned prefix) {
  for (unsigned bit = 0; bit < 2; ++bit) {
    const int child = tree.Child[node][bit];
    const unsigned childDepth = depth + 1;
    const unsigned code = prefix << 1 | bit;
    const bool inTable = childDepth <= firstBits_;
    if (child == DecodeTree::NoChild || tree.Leaf[child]) {
      if (child == DecodeTree::NoChild) complete_ = false;
      if (inTable) {
        const FirstCode entry =
            child == DecodeTree::NoChild
                ? FirstCode{}
                : FirstCode{tree.Symbol[child], static_cast<std::uint8_t>(childDepth), 0};
        const unsigned free = firstBits_ - childDepth;
        std::fill_n(first_.get() + (std::size_t{code} << free), std::size_t{1} << free, entry);
      }
      continue;
    }
    if (childDepth == firstBits_) first_[code] = FirstCode{0, 0, static_cast<std::uint16_t>(child)};
    FillFirst(tree, child, childDepth, inTable ? code : 0);
  }
}

// The nodes the first-code table reaches get their sub-tables first, then the
// nodes those reach, and so on, so that the budget goes to the shorter,
// likelier codes. A sub-table looks at as many bits as the longest code
// below its node needs, up to MaxBits.
void DecodeTables::FillSubTables(const DecodeTree& tree, std::size_t budget) {
  std::vector<int> reached;
  for (std::size_t i = 0; i < std::size_t{1} << firstBits_; ++i) {
    if (first_[i].Length == 0 && first_[i].Node != 0) reached.push_back(first_[i].Node);
  }
  if (reached.empty() || budget == 0) return;
  subTableOf_.reset(new SubTable[static_cast<std::size_t>(tree.Nodes)]());
  // Every node is made after its parent: children come later in the table.
  std::vector<unsigned> below(static_cast<std::size_t>(tree.Nodes), 0);
  for (int node = tree.Nodes - 1; node >= 0; --node) {
    if (tree.Leaf[node]) continue;
    for (const int child : tree.Child[node]) {
      if (child != DecodeTree::NoChild) below[node] = std::max(below[node], below[child] + 1);
    }
  }
  for (std::size_t k = 0; k < reached.size(); ++k) {
    const int node = reached[k];
    const unsigned bits = std::min(below[node], MaxBits);
    const std::size_t offset = sub_.size();
    if (offset + (std::size_t{1} << bits) > budget) continue;
    sub_.resize(offset + (std::size_t{1} << bits));
    subTableOf_[node] = {static_cast<std::uint32_t>(offset), static_cast<std::uint8_t>(bits)};
    FillFrom(tree, node, 0, 0, sub_.data() + offset, bits, reached);
  }
}

// The entries of `table`, over `bits` bits on from the node where it starts,
// for the codes that go on from `node`, `depth` bits on and `prefix` so far.
// The nodes the table's bits reach with no code ending go to `reached`.
void DecodeTables::FillFrom(const DecodeTree& tree, int node, unsigned depth, unsigned prefix,
                            FirstCode* table, unsigned bits, std::vector<int>& reached) {
  for (unsigned bit = 0; bit < 2; ++bit) {
    const int child = tree.Child[node][bit];
    const unsigned childDepth = depth + 1;
    const unsigned code = prefix << 1 | bit;
    if (child == DecodeTree::NoChild || tree.Leaf[child]) {
      const FirstCode entry =
          child == DecodeTree::NoChild
              ? FirstCode{}
              : FirstCode{tree.Symbol[child], static_cast<std::uint8_t>(childDepth), 0};
      const unsigned free = bits - childDepth;
      std::fill_n(table + (std::size_t{code} << free), std::size_t{1} << free, entry);
    } else if (childDepth == bits) {
      table[code] = FirstCode{0, 0, static_cast<std::uint16_t>(child)};
      reached.push_back(child);
    } else {
      FillFrom(tree, child, childDepth, code, table, bits, reached);
    }
  }
}

// Every code's entries, straight from its bits. Codes that add up to the
// whole table fill each entry once unless one begins another: then some
// entry stays empty.
bool DecodeTables::FillFirst(const std::uint8_t* lengths, BitReader codeSection) {
  for (int s = 0; s < Symbols; ++s) {
    const unsigned length = lengths[s];
    if (length == 0) continue;
    if (codeSection.Available() < length) codeSection.Refill();
    const std::uint64_t code = codeSection.Look(length);
    codeSection.Skip(length);
    // Most spans are an entry or two: a plain loop beats a general fill.
    const unsigned free = firstBits_ - length;
    const FirstCode entry{static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(length), 0};
    FirstCode* at = first_.get() + (code << free);
    const FirstCode* const stop = at + (std::size_t{1} << free);
    do {
      *at++ = entry;
    } while (at != stop);
  }
  const FirstCode* const begin = first_.get();
  const FirstCode* const end = begin + (std::size_t{1} << firstBits_);
  return !codeSection.Overrun() &&
         std::none_of(begin, end, [](const FirstCode& entry) { return entry.Length == 0; });
}

// A run's bits, padded with zeros, index the first codes: the codes that end
// within them are the same whatever follows.
void DecodeTables::FillRuns() {
  const unsigned mask = (1u << bits_) - 1;
  const unsigned padding = firstBits_ - bits_;
  for (unsigned window = 0; window <= mask; ++window) {
    std::uint64_t run = 0;
    unsigned used = 0;
    unsigned count = 0;
    while (count < MaxRun) {
      const FirstCode next = first_[((window << used) & mask) << padding];
      if (next.Length == 0 || used + next.Length > bits_) break;
      ++count;
      run |= std::uint64_t{next.Symbol} << (8 * count);
      used += next.Length;
    }
    runs_[window] = count == 0 ? NoRun : run | used;
    runCounts_[window] = static_cast<std::uint8_t>(count);
  }
}

}  // namespace tavrel::hf
