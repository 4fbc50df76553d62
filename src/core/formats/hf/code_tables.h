#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "formats/hf/code_tree.h"

namespace tavrel::hf {

// The first 64 bits of each code, left-aligned, and its length.
struct SymbolTable {
  std::array<std::uint64_t, Symbols> Bits{};
  std::array<std::uint32_t, Symbols> Length{};

  explicit SymbolTable(const CodeBook& book);
};

// The codes of two bytes in a row as one code, indexed by the pair as a
// little-endian 16-bit word: the first 64 bits, left-aligned, and the
// length, capped at 255, too long for any group anyway. The lengths follow
// the codes, so that one register addresses both.
struct PairCodes {
  static constexpr std::size_t Entries = std::size_t{1} << 16;

  const std::uint64_t* Bits;

  const std::uint8_t* Length() const {
    return reinterpret_cast<const std::uint8_t*>(Bits + Entries);
  }
  static unsigned PairAt(const std::uint8_t* bytes) {
    return bytes[0] | static_cast<unsigned>(bytes[1]) << 8;
  }
};

// Holds the pair codes of the byte values that `counts` count. Pairs with a
// value that does not occur are never looked up, and hold anything.
class PairTable {
 public:
  PairTable(const SymbolTable& codes, const ByteCounts& counts);

  PairCodes Codes() const { return {bits_}; }

 private:
  std::unique_ptr<std::uint64_t[]> storage_{
      new std::uint64_t[PairCodes::Entries + PairCodes::Entries / 8]};
  std::uint64_t* const bits_ = storage_.get();
  std::uint8_t* const length_ = reinterpret_cast<std::uint8_t*>(bits_ + PairCodes::Entries);
};

}  // namespace tavrel::hf
