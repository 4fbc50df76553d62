#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace tavrel::hf {

// Bit sections run from the most significant bit of each byte, so eight of
// their bytes read as one big-endian word are 64 bits in order.

inline std::uint64_t ByteSwap64(std::uint64_t value) {
#if defined(_MSC_VER) && !defined(__clang__)
  return _byteswap_uint64(value);
#else
  return __builtin_bswap64(value);
#endif
}

inline std::uint64_t LoadBigEndian64(const std::uint8_t* p) {
  std::uint64_t value;
  std::memcpy(&value, p, sizeof value);
  if constexpr (std::endian::native == std::endian::little) value = ByteSwap64(value);
  return value;
}

inline void StoreBigEndian64(std::uint8_t* p, std::uint64_t value) {
  if constexpr (std::endian::native == std::endian::little) value = ByteSwap64(value);
  std::memcpy(p, &value, sizeof value);
}

}  // namespace tavrel::hf
