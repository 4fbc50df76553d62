#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace tavrel {

// Sizes, offsets and counts in these files are signed 32-bit fields: nothing
// larger can be stored or read back.
inline constexpr std::size_t Int32Max = std::numeric_limits<std::int32_t>::max();

// Every multi-byte integer in BMP, BMH and TIL files is little-endian. Callers
// check the bounds; these only assemble bytes.

inline std::uint16_t LoadU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t LoadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline std::int32_t LoadI32(const std::uint8_t* p) { return static_cast<std::int32_t>(LoadU32(p)); }

inline void StoreU16(std::uint8_t* p, std::uint16_t value) {
  p[0] = static_cast<std::uint8_t>(value);
  p[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void StoreU32(std::uint8_t* p, std::uint32_t value) {
  p[0] = static_cast<std::uint8_t>(value);
  p[1] = static_cast<std::uint8_t>(value >> 8);
  p[2] = static_cast<std::uint8_t>(value >> 16);
  p[3] = static_cast<std::uint8_t>(value >> 24);
}

inline void StoreI32(std::uint8_t* p, std::int32_t value) {
  StoreU32(p, static_cast<std::uint32_t>(value));
}

}  // namespace tavrel
