/*
 * Builds the lookup tables for coding bytes singly or in pairs. SymbolTable flattens the code book
 * into arrays, and PairTable joins its entries two by two, a row for each second byte that occurs.
 * The rows are filled by one shared loop, built for AVX2 where that is available and chosen at run
 * time.
 */
#include "formats/hf/code_tables.h"

#include <algorithm>

#include "formats/hf/x86_features.h"

namespace tavrel::hf {
namespace {

// A row of pairs, those whose second byte is `second`: every first byte in
// order, so that the row is one plain loop that a compiler can do in vectors.
[[gnu::always_inline]] inline void FillRow(const SymbolTable& codes, unsigned second,
                                           std::uint64_t* bits, std::uint8_t* length) {
  const std::uint64_t secondBits = codes.Bits[second];
  const unsigned secondLength = codes.Length[second];
  for (unsigned first = 0; first < Symbols; ++first) {
    const unsigned firstLength = codes.Length[first];
    // The first code 101 followed by 01 gives 10101. A shift by 64 or more is undefined, and a
    // first code that long leaves no room for the second anyway.
    bits[first] = codes.Bits[first] | (firstLength < 64 ? secondBits >> firstLength : 0);
    // Without the cap, lengths 200 and 100 would wrap to 44 in a byte and look like a short code.
    length[first] = static_cast<std::uint8_t>(std::min(255u, firstLength + secondLength));
  }
}

[[gnu::always_inline]] inline void FillRows(const SymbolTable& codes, const ByteCounts& counts,
                                            std::uint64_t* bits, std::uint8_t* length) {
  for (unsigned second = 0; second < Symbols; ++second) {
    // Skipped rows stay uninitialised.
    if (counts[second] != 0) {
      FillRow(codes, second, bits + second * Symbols, length + second * Symbols);
    }
  }
}

#ifdef TAVREL_HF_X86_COPIES
HF_AVX2_TARGET void FillRowsAvx2(const SymbolTable& codes, const ByteCounts& counts,
                                 std::uint64_t* bits, std::uint8_t* length) {
  FillRows(codes, counts, bits, length);
}
#endif

void FillRowsPortable(const SymbolTable& codes, const ByteCounts& counts, std::uint64_t* bits,
                      std::uint8_t* length) {
  FillRows(codes, counts, bits, length);
}

}  // namespace

SymbolTable::SymbolTable(const CodeBook& book) {
  for (int s = 0; s < Symbols; ++s) {
    Bits[s] = book.Codes[s].Words[0];
    Length[s] = book.Codes[s].Length;
  }
}

PairTable::PairTable(const SymbolTable& codes, const ByteCounts& counts) {
#ifdef TAVREL_HF_X86_COPIES
  // The AVX2 copy may run only on a processor that has those instructions.
  if (HasAvx2()) {
    FillRowsAvx2(codes, counts, bits_, length_);
    return;
  }
#endif
  FillRowsPortable(codes, counts, bits_, length_);
}

}  // namespace tavrel::hf
