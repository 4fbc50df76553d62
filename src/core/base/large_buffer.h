#pragma once

#include <cstddef>

#include "base/bytes.h"

namespace tavrel {

// Resizes `bytes` like resize(). A buffer of many megabytes is first offered
// huge pages where the system has them: filling fresh memory one small page
// at a time costs more than reading, packing and writing it together.
void ResizeLarge(Bytes& bytes, std::size_t size);

// Makes room for `size` bytes in all, likewise.
void ReserveLarge(Bytes& bytes, std::size_t size);

// Makes room for `more` bytes behind those `bytes` holds, growing its room
// by half at least, so that a buffer filled piece by piece is moved seldom.
void ReserveMore(Bytes& bytes, std::size_t more);

}  // namespace tavrel
