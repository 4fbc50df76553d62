#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "hf/big_endian.h"
#include "hf/code_tree.h"

namespace tavrel::hf {

// How far past the last byte of its bits a BitWriter may store: it stores
// whole words.
inline constexpr std::size_t WordSlack = 8;

// Fills a bit section most significant bit first. Bits gather left-aligned in
// a 64-bit accumulator and leave it a whole word at a time, without a branch.
class BitWriter {
 public:
  // Every store lands in out[0, capacity): the caller leaves WordSlack bytes
  // beyond the last byte that the section's bits fill.
  BitWriter(std::uint8_t* out, std::size_t capacity) : out_(out), capacity_(capacity) {}

  // Bits added since the last whole byte went out; at most 7 after Flush.
  unsigned Pending() const { return pending_; }

  // Adds the first `count` bits of `bits`, a left-aligned word whose other
  // bits are 0. Pending() + count must stay below 64.
  void Add(std::uint64_t bits, unsigned count) {
    acc_ |= bits >> pending_;
    pending_ += count;
  }

  // Stores the accumulator and keeps only its unfinished last byte.
  void Flush() {
    assert(at_ + WordSlack <= capacity_);
    StoreBigEndian64(out_ + at_, acc_);
    at_ += pending_ >> 3;
    acc_ <<= pending_ & ~7u;
    pending_ &= 7;
  }

  // Any code, however long, in pieces that fit the accumulator; needs a
  // Flush since the last Add.
  void Put(const Code& code) {
    for (unsigned done = 0; done < code.Length; done += PieceBits) {
      const unsigned count = std::min(PieceBits, code.Length - done);
      Add(Piece(code, done, count), count);
      Flush();
    }
  }

  // Ends the section, its last byte's unused bits 0; returns its bytes.
  std::size_t Finish() {
    Flush();
    return at_ + (pending_ != 0);
  }

  std::uint64_t BitsWritten() const { return at_ * 8 + pending_; }

 private:
  static constexpr unsigned PieceBits = 56;

  // Bits [from, from + count) of the code as a left-aligned word.
  static std::uint64_t Piece(const Code& code, unsigned from, unsigned count) {
    const unsigned word = from / 64;
    const unsigned shift = from % 64;
    std::uint64_t bits = code.Words[word] << shift;
    if (shift != 0 && word + 1 < code.Words.size()) bits |= code.Words[word + 1] >> (64 - shift);
    return bits & ~(~std::uint64_t{0} >> count);
  }

  std::uint8_t* out_;
  [[maybe_unused]] std::size_t capacity_;
  std::size_t at_ = 0;
  std::uint64_t acc_ = 0;
  unsigned pending_ = 0;
};

}  // namespace tavrel::hf
