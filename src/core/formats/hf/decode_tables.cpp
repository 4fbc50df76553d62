#include "formats/hf/decode_tables.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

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
// Wide runs take 160 KiB, and making them takes about as long as decoding
// 100 KiB of data: from here on they pay for themselves.
constexpr std::size_t WideRunsFrom = std::size_t{1} << 20;
// A lookup over wide runs costs a fifth more, their entries being farther
// away: they pay where a lookup takes this many times as many codes.
constexpr double WideRunGain = 1.3;

unsigned BitsWorth(std::size_t dataSize, unsigned bytesPerEntryShift) {
  return static_cast<unsigned>(std::bit_width(dataSize >> bytesPerEntryShift));
}

// Adds to `run`, which takes the first `used` bits of the `bits` of `window`
// with `count` codes, the codes that end within the bits after them, as the
// first-code table over `firstBits` bits gives them. The bits left, padded
// with zeros or cut to the table's, index it.
[[gnu::always_inline]] inline void ExtendRun(const DecodeTables::FirstCode* first,
                                             unsigned firstBits, unsigned window, unsigned bits,
                                             std::uint64_t& run, unsigned& used, unsigned& count) {
  const unsigned mask = (1u << bits) - 1;
  while (count < DecodeTables::MaxRun) {
    const unsigned rest = (window << used) & mask;
    const DecodeTables::FirstCode next = first[(rest << firstBits) >> bits];
    if (next.Length == 0 || used + next.Length > bits) break;
    ++count;
    run |= std::uint64_t{next.Symbol} << (8 * count);
    used += next.Length;
  }
}

}  // namespace

DecodeTables::Sizes TableSizesFor(std::size_t dataSize, unsigned longestCode) {
  const unsigned bits =
      std::clamp(BitsWorth(dataSize, BytesPerRunShift), MinBits, DecodeTables::MaxBits);
  const unsigned firstBits = std::min(longestCode, BitsWorth(dataSize, BytesPerFirstCodeShift));
  // A sub-table entry costs what a first-code entry does.
  const std::size_t subEntries = std::min(dataSize >> BytesPerFirstCodeShift, MaxSubEntries);
  DecodeTables::Sizes sizes{bits, std::clamp(firstBits, bits, DecodeTables::MaxBits), subEntries};
  sizes.WideRuns = dataSize >= WideRunsFrom;
  return sizes;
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
  if (sizes.WideRuns) FillWideRuns();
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
  if (sizes.WideRuns) tables->FillWideRuns();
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
  // Locals: the counts' byte stores could touch any member.
  const FirstCode* const first = first_.get();
  const unsigned firstBits = firstBits_;
  const unsigned bits = bits_;
  std::uint64_t* const runs = runs_.get();
  std::uint8_t* const counts = runCounts_.get();
  for (unsigned window = 0; window < 1u << bits; ++window) {
    std::uint64_t run = 0;
    unsigned used = 0;
    unsigned count = 0;
    ExtendRun(first, firstBits, window, bits, run, used, count);
    runs[window] = count == 0 ? NoRun : run | used;
    counts[window] = static_cast<std::uint8_t>(count);
  }
}

// How many times as many codes a lookup over wide runs takes as one over
// MaxBits, by the better of two guesses at what the bits hold. Each code
// takes its share of all bit strings, as it does of the first-code table's
// entries. Bits close to random, as a payload's are on the whole, are one
// guess. A value repeated is the other, and what a sprite mostly holds: runs
// of its empty value and of each colour, where a colour's code of seven bits
// fits once in a run over MaxBits and twice in a wide one, however little
// the mean over random bits gains.
double DecodeTables::WideRunGainOf() const {
  std::array<double, MaxBits + 1> share{};
  const std::size_t entries = std::size_t{1} << firstBits_;
  for (std::size_t i = 0; i < entries;) {
    const unsigned length = first_[i].Length;
    if (length == 0) {
      ++i;
      continue;
    }
    share[length] += std::ldexp(1.0, -static_cast<int>(length));
    i += std::size_t{1} << (firstBits_ - length);
  }
  // Random bits: mean[b][k] is how many codes a run over b bits takes, k of
  // them at most.
  std::array<std::array<double, MaxRun + 1>, WideBits + 1> mean{};
  for (unsigned b = 1; b <= WideBits; ++b) {
    for (unsigned k = 1; k <= MaxRun; ++k) {
      for (unsigned length = 1; length <= std::min(b, firstBits_); ++length) {
        mean[b][k] += share[length] * (1 + mean[b - length][k - 1]);
      }
    }
  }
  // A value repeated: the lookups a code takes, each taking as many of it as fit.
  const auto lookupsPerCode = [&](unsigned bits) {
    double lookups = 0;
    for (unsigned length = 1; length <= firstBits_; ++length) {
      lookups += share[length] / std::min(MaxRun, bits / length);
    }
    return lookups;
  };
  return std::max(mean[WideBits][MaxRun] / mean[MaxBits][MaxRun],
                  lookupsPerCode(MaxBits) / lookupsPerCode(WideBits));
}

// A wide run begins with the run over its first MaxBits bits and goes on from
// where that one stops.
void DecodeTables::FillWideRuns() {
  // They serve decoding from several places, which only the largest tables do.
  if (bits_ != MaxBits || firstBits_ != MaxBits) return;
  if (WideRunGainOf() < WideRunGain) return;
  constexpr std::size_t entries = std::size_t{1} << WideBits;
  wideRuns_.reset(new std::uint64_t[entries]);
  wideRunCounts_.reset(new std::uint8_t[entries]);
  wideRunBits_.reset(new std::uint8_t[entries]);
  const FirstCode* const first = first_.get();
  const std::uint64_t* const runs = runs_.get();
  const std::uint8_t* const counts = runCounts_.get();
  std::uint64_t* const wideRuns = wideRuns_.get();
  std::uint8_t* const wideCounts = wideRunCounts_.get();
  std::uint8_t* const wideBits = wideRunBits_.get();
  for (unsigned window = 0; window < entries; ++window) {
    const unsigned narrow = window >> (WideBits - MaxBits);
    std::uint64_t run = runs[narrow];
    unsigned count = counts[narrow];
    if (count != 0) {
      unsigned used = RunBits(run);
      run &= ~std::uint64_t{0xff};
      ExtendRun(first, MaxBits, window, WideBits, run, used, count);
      run |= used;
    }
    wideRuns[window] = run;
    wideCounts[window] = static_cast<std::uint8_t>(count);
    wideBits[window] = static_cast<std::uint8_t>(run);
  }
}

}  // namespace tavrel::hf
