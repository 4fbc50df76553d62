#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "formats/hf/big_endian.h"
#include "formats/hf/bit_reader.h"
#include "formats/hf/decode_tree.h"

namespace tavrel::hf {

// Lookup tables over the next bits of the payload: runs over `Bits()` bits,
// and the first code over `FirstBits()`, as many or more, since a small
// block's long codes are worth a table lookup but not a run.
//
// They are made from the code tree, or straight from the code section when
// its codes are the kind the writer makes and fit the first-code table; then
// no entry leads into the tree, and decoding never walks it.
//
// A code longer than the first-code table goes on through sub-tables: the
// node its first bits reach has a table of its own over the bits that
// follow, whose entries are first codes again, counted from that node, and
// so on down. Sub-tables are made while their entries stay within a budget
// that the data's size sets; a node left without one is walked in the tree.
//
// A run entry stands for every code that ends within its bits, up to MaxRun
// of them. Byte 0 holds the bits they take, and no other bit of the six
// that a shift count uses, so that shifting by the entry itself takes them:
// one step less between a lookup and the next. Its bit 7 is the flag NoRun,
// set when no code ends within the bits, because the first one is longer than
// them or the bits leave the tree (the first-code entry says which), and then
// it takes none. Bytes 1 to 7 hold the codes' byte values, written by one
// 8-byte store of the entry shifted down a byte. How many codes a run holds is
// a table of its own.
//
// A large payload may also get wide runs, over WideBits, where the code gains
// much by them: most of its codes much longer than its shortest (an empty
// value of one bit amid colours of seven), so that a run over MaxBits mostly
// ends with a code that would fit in a few bits more. Their entries are laid
// out as the others are, and the byte of bits each takes stands in a table
// of its own as well, small enough to stay near while the lookups wait on
// it, the larger entries loading beside them.
class DecodeTables {
 public:
  static constexpr unsigned MaxBits = 12;
  static constexpr unsigned WideBits = 14;
  static constexpr unsigned MaxRun = 7;
  static constexpr std::uint64_t BitsMask = 15;
  static constexpr std::uint64_t NoRun = 0x80;

  // An entry of the first-code table or of a sub-table, whose lengths count
  // from the table's first bit.
  struct FirstCode {
    std::uint8_t Symbol = 0;
    std::uint8_t Length = 0;  // 0: no code ends within the table's bits
    std::uint16_t Node = 0;   // then the node those bits reach; 0 when they leave the tree
  };

  struct Sizes {
    unsigned Bits;               // of the runs
    unsigned FirstBits;          // of the first codes, Bits to MaxBits
    std::size_t SubEntries = 0;  // of all the sub-tables together, at most
    bool WideRuns = false;       // worth making, where the code gains by them
  };

  // Where a node's sub-table lies among Sub(), and the bits it looks at; none
  // when Bits is 0.
  struct SubTable {
    std::uint32_t Offset = 0;
    std::uint8_t Bits = 0;
  };

  DecodeTables(const DecodeTree& tree, Sizes sizes);

  // The tables of a code in which no code begins another, every string of
  // bits begins with one, and none is longer than the first-code table, read
  // from the code section; nothing for any other code, or a code section
  // that ends too soon. Such a code's tree would hold no surprise.
  static std::optional<DecodeTables> FromCodes(const std::uint8_t* lengths, BitReader codeSection,
                                               Sizes sizes);

  unsigned Bits() const { return bits_; }
  unsigned FirstBits() const { return firstBits_; }
  const std::uint64_t* Runs() const { return runs_.get(); }
  const std::uint8_t* RunCounts() const { return runCounts_.get(); }
  const FirstCode* First() const { return first_.get(); }
  const FirstCode* Sub() const { return sub_.data(); }
  // The wide runs over WideBits, their counts and their bytes of bits; null
  // when they were not worth making.
  const std::uint64_t* WideRuns() const { return wideRuns_.get(); }
  const std::uint8_t* WideRunCounts() const { return wideRunCounts_.get(); }
  const std::uint8_t* WideRunBits() const { return wideRunBits_.get(); }
  // The sub-table that decodes on from a node the first-code table reaches,
  // or one a sub-table reaches.
  SubTable SubTableOf(int node) const { return subTableOf_ ? subTableOf_[node] : SubTable{}; }
  // Every node of the tree has both branches: a payload decodes from any position.
  bool Complete() const { return complete_; }

  static unsigned RunBits(std::uint64_t run) { return static_cast<unsigned>(run & BitsMask); }
  // The shift count that takes a run's bits, wherever counts are 6 bits.
  static unsigned RunShift(std::uint64_t run) { return static_cast<unsigned>(run & 63); }
  // Writes a run's byte values with one 8-byte store: the caller keeps room for it.
  static void StoreRun(std::uint8_t* out, std::uint64_t run) {
    run >>= 8;
    if constexpr (std::endian::native == std::endian::big) run = ByteSwap64(run);
    std::memcpy(out, &run, sizeof run);
  }

 private:
  explicit DecodeTables(Sizes sizes);
  void FillFirst(const DecodeTree& tree, int node, unsigned depth, unsigned prefix);
  bool FillFirst(const std::uint8_t* lengths, BitReader codeSection);
  void FillRuns();
  double WideRunGainOf() const;
  void FillWideRuns();
  void FillSubTables(const DecodeTree& tree, std::size_t budget);
  void FillFrom(const DecodeTree& tree, int node, unsigned depth, unsigned prefix, FirstCode* table,
                unsigned bits, std::vector<int>& reached);

  unsigned bits_;
  unsigned firstBits_;
  bool complete_ = true;
  std::unique_ptr<FirstCode[]> first_;
  std::unique_ptr<std::uint64_t[]> runs_;
  std::unique_ptr<std::uint8_t[]> runCounts_;
  std::unique_ptr<std::uint64_t[]> wideRuns_;
  std::unique_ptr<std::uint8_t[]> wideRunCounts_;
  std::unique_ptr<std::uint8_t[]> wideRunBits_;
  std::vector<FirstCode> sub_;
  std::unique_ptr<SubTable[]> subTableOf_;  // by node
};

// The table sizes worth building for a payload of `dataSize` bytes whose
// longest code has `longestCode` bits.
DecodeTables::Sizes TableSizesFor(std::size_t dataSize, unsigned longestCode);

}  // namespace tavrel::hf
