#pragma once

#include <optional>
#include <span>

#include "formats/hf/bit_reader.h"
#include "formats/hf/decode_tables.h"
#include "formats/hf/decode_tree.h"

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

// Two decodings of one payload on two threads: the first, from where a code
// begins, decodes on until past bit `bit` of the payload (DecodeOnTo, after
// DecodeFromSeveralPlaces has done the bulk); the second decodes from `bit`
// on, where a code most likely does not begin, `count` codes, until it falls
// in step with the first. MeetDecodedFrom walks the first on, its true codes
// going into `out`, and over the second's codes until both stand at the same
// bit, and returns how many of the second's codes lie before that bit: from
// there on they are true. Nothing when they do not meet soon enough.
//
// Every code read lies within the codes of the two decodings and one code
// past them: the payload's bytes must reach a word beyond.
void DecodeOnTo(const DecodeTables& tables, const DecodeTree& tree, const BitSection& payload,
                std::uint64_t bit, DecodedPrefix& known, std::span<std::uint8_t> out);
std::optional<std::size_t> MeetDecodedFrom(const DecodeTables& tables, const DecodeTree& tree,
                                           const BitSection& payload, DecodedPrefix& known,
                                           std::uint64_t from, std::size_t count,
                                           std::span<std::uint8_t> out);

}  // namespace tavrel::hf
