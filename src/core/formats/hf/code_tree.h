#pragma once

#include <array>
#include <cstdint>

#include "formats/hf/layout.h"

namespace tavrel::hf {

using ByteCounts = std::array<std::uint64_t, Symbols>;

// A code, root first: bit k of the code is bit 63 - k % 64 of Words[k / 64],
// so the first 64 bits of every code are a left-aligned word.
struct Code {
  unsigned Length = 0;
  std::array<std::uint64_t, (MaxCodeLength + 63) / 64> Words{};
};

struct CodeBook {
  std::array<Code, Symbols> Codes;
  int Distinct = 0;  // byte values that occur; fewer than two leave every length 0
};

// The code the block's writer has always made for these counts, every tie
// broken as it always was, since the bytes of a block depend on it. The
// counts must add up to less than 2^54.
CodeBook BuildHuffCodes(const ByteCounts& counts);

}  // namespace tavrel::hf
