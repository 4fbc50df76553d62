#pragma once

#include <cstdint>

namespace tavrel {

// Fills a zeroed buffer most significant bit first, as HF bit sections are laid out.
class BitWriter {
 public:
  explicit BitWriter(std::uint8_t* out) : out_(out) {}

  // Appends the low `count` bits of `bits`, highest first; count is at most 32.
  void Put(std::uint32_t bits, unsigned count) {
    pending_ = (pending_ << count) | bits;
    pendingCount_ += count;
    while (pendingCount_ >= 8) {
      pendingCount_ -= 8;
      *out_++ = static_cast<std::uint8_t>(pending_ >> pendingCount_);
    }
  }

  // Writes the last partial byte, its unused low bits zero.
  void Flush() {
    if (pendingCount_ > 0) {
      *out_++ = static_cast<std::uint8_t>(pending_ << (8 - pendingCount_));
      pendingCount_ = 0;
    }
  }

 private:
  std::uint8_t* out_;
  std::uint64_t pending_ = 0;
  unsigned pendingCount_ = 0;
};

}  // namespace tavrel
