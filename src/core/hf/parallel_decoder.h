#pragma once

#include <span>

#include "hf/bit_reader.h"
#include "hf/decode_tables.h"
#include "hf/decode_tree.h"

namespace tavrel::hf {

// What is known for sure: the payload's bits up to `Position` decode to the
// first `Count` bytes.
struct DecodedPrefix {
  std::uint64_t Position = 0;
  std::size_t Count = 0;
  int ChunksJoined = 0;   // chunks whose cursor fell in step
  int ChunksDropped = 0;  // chunks whose cursor did not, soon enough
};

// Whether DecodeFromSeveralPlaces can work on these tables.
bool CanDecodeFromSeveralPlaces(const DecodeTables& tables);

// Decodes the bulk of a long stretch of payload, from bit `from` on into
// `out`, from several places at once and returns how far it got for sure
// (`Count` bytes of `out`); the rest, at least the last stretch, is the
// caller's.
DecodedPrefix DecodeFromSeveralPlaces(const DecodeTables& tables, const DecodeTree& tree,
                                      const BitSection& payload, std::uint64_t from,
                                      std::span<std::uint8_t> out);

}  // namespace tavrel::hf
