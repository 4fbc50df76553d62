#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/hf/big_endian.h"

namespace tavrel::hf {

// `BitCount` bits, most significant first, in `ByteCount` bytes.
struct BitSection {
  const std::uint8_t* Bytes = nullptr;
  std::size_t ByteCount = 0;
  std::uint64_t BitCount = 0;
};

// Reads a bit section most significant bit first through a 64-bit window.
// It never reads past the section's bytes: beyond them it sees zeros, and
// Overrun() tells whether more bits were taken than the section holds.
class BitReader {
 public:
  // What the window holds after Refill, at the least.
  static constexpr unsigned MinWindow = 56;

  explicit BitReader(const BitSection& section)
      : bytes_(section.Bytes), byteCount_(section.ByteCount), bitCount_(section.BitCount) {}

  // A reader of the same section standing at bit `position`.
  BitReader At(std::uint64_t position) const {
    BitReader reader(*this);
    reader.next_ = position / 8;
    reader.window_ = 0;
    reader.available_ = 0;
    reader.Refill();
    reader.Skip(static_cast<unsigned>(position % 8));
    return reader;
  }

  // Tops the window up to at least MinWindow bits. Within the section a whole
  // word is loaded without a branch on the window's fill: it takes in the
  // bytes that fit, and the bits of the next byte that it also ORs in are the
  // ones the next refill brings again.
  void Refill() {
    if (next_ + sizeof(std::uint64_t) <= byteCount_) {
      window_ |= LoadBigEndian64(bytes_ + next_) >> available_;
      next_ += (63 - available_) >> 3;
      available_ |= MinWindow;
    } else {
      RefillNearTheEnd();
    }
  }

  // The next `count` bits, 1 to Available(), the first one highest.
  std::uint64_t Look(unsigned count) const { return window_ >> (64 - count); }

  // Takes `count` bits, at most Available().
  void Skip(unsigned count) {
    window_ <<= count;
    available_ -= count;
  }

  unsigned TakeBit() {
    if (available_ == 0) Refill();
    const unsigned bit = static_cast<unsigned>(window_ >> 63);
    Skip(1);
    return bit;
  }

  unsigned Available() const { return available_; }

  // Bits taken so far, counted from the section's first bit.
  std::uint64_t Position() const { return next_ * 8 - available_; }

  bool Overrun() const { return Position() > bitCount_; }

 private:
  void RefillNearTheEnd() {
    while (available_ < MinWindow) {
      const std::uint64_t byte = next_ < byteCount_ ? bytes_[next_] : 0;
      window_ |= byte << (56 - available_);
      ++next_;
      available_ += 8;
    }
  }

  const std::uint8_t* bytes_;
  std::size_t byteCount_;
  std::uint64_t bitCount_;
  std::size_t next_ = 0;      // the next byte to load; past the end, the zeros taken in
  std::uint64_t window_ = 0;  // the next bits, left-aligned
  unsigned available_ = 0;    // how many of the window's bits are loaded
};

}  // namespace tavrel::hf
