#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "base/bytes.h"

namespace tavrel {

// Resizes `bytes` like resize(). A buffer of a huge page (2 MiB) or more is
// first offered huge pages where the system has them: filling fresh memory
// one small page at a time costs more than reading, packing and writing it
// together.
void ResizeLarge(Bytes& bytes, std::size_t size);

// Makes room for `size` bytes in all, likewise.
void ReserveLarge(Bytes& bytes, std::size_t size);

// A buffer of a fixed size, left unfilled for data that is about to be
// written over it whole; a large one is offered huge pages likewise.
class UnfilledBytes {
 public:
  UnfilledBytes() = default;
  explicit UnfilledBytes(std::size_t size);

  std::span<std::uint8_t> Span() { return {bytes_.get(), size_}; }
  ByteView View() const { return {bytes_.get(), size_}; }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t size_ = 0;
};

// Makes room for `more` bytes behind those `bytes` holds, growing its room
// by half at least, so that a buffer filled piece by piece is moved seldom.
void ReserveMore(Bytes& bytes, std::size_t more);

}  // namespace tavrel
