#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "formats/hf/big_endian.h"
#include "formats/hf/code_tree.h"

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
  BitWriter(std::uint8_t* out, std::size_t capacity)
      : begin_(out), end_(out + capacity), next_(out) {}

  // A writer for the same section that starts at bit `position`, with nothing
  // pending: the bits before it in its first byte are another writer's.
  BitWriter At(std::uint64_t position) const {
    BitWriter writer(begin_, static_cast<std::size_t>(end_ - begin_));
    writer.next_ = begin_ + position / 8;
    writer.pending_ = static_cast<unsigned>(position % 8);
    return writer;
  }

  // A writer that goes on where this one stands, unfinished byte included,
  // but into `out`.
  BitWriter MovedTo(std::uint8_t* out, std::size_t capacity) const {
    BitWriter writer(out, capacity);
    writer.acc_ = acc_;
    writer.pending_ = pending_;
    return writer;
  }

  // Takes the unfinished byte back from memory, after another writer ORed
  // its bits into it there; needs a Flush since the last Add.
  void Reload() { acc_ = static_cast<std::uint64_t>(*next_) << 56; }

  // The byte that the next bits go into.
  std::uint8_t* Next() const { return next_; }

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
    assert(next_ + WordSlack <= end_);
    StoreBigEndian64(next_, acc_);
    next_ += pending_ >> 3;
    acc_ <<= pending_ & ~7u;
    pending_ &= 7;
  }

  // Hands out the next `count` bytes of the section for the caller to fill
  // whole; needs a Flush since the last Add, and no bits pending.
  std::uint8_t* TakeBytes(std::size_t count) {
    assert(pending_ == 0 && next_ + count + WordSlack <= end_);
    std::uint8_t* const bytes = next_;
    next_ += count;
    return bytes;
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
    return static_cast<std::size_t>(next_ - begin_) + (pending_ != 0);
  }

  std::uint64_t BitsWritten() const {
    return static_cast<std::uint64_t>(next_ - begin_) * 8 + pending_;
  }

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

  // Pointers, not indexes: a compiler keeps them in registers of their own
  // rather than pairing the next position with the accumulator in a vector.
  std::uint8_t* begin_;
  [[maybe_unused]] std::uint8_t* end_;
  std::uint8_t* next_;
  std::uint64_t acc_ = 0;
  unsigned pending_ = 0;
};

}  // namespace tavrel::hf
