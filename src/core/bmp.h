#pragma once

#include <cstddef>
#include <cstdint>

#include "little_endian.h"

// The 8-bit BMP as this system reads and writes it: a 14-byte file header, a
// 40-byte information header, 256 four-byte palette entries and the pixels
// from offset 1078, rows bottom-up.
namespace tavrel::bmp {

inline constexpr std::uint16_t Signature = 19778;  // "BM"
inline constexpr std::size_t FileHeaderSize = 14;
inline constexpr std::size_t InfoHeaderSize = 40;
inline constexpr std::size_t HeadersSize = FileHeaderSize + InfoHeaderSize;  // 54
inline constexpr std::size_t PaletteSize = 1024;
inline constexpr std::uint32_t DataOffset = 1078;

// Offsets in the file.
inline constexpr std::size_t WidthOffset = 18;
inline constexpr std::size_t HeightOffset = 22;
inline constexpr std::size_t BitsPerPixelOffset = 28;

// The file header every BMP this system writes begins with.
inline void StoreFileHeader(std::uint8_t* p, std::uint32_t fileSize) {
  StoreU16(p + 0, Signature);
  StoreU32(p + 2, fileSize);
  StoreU16(p + 6, 0);
  StoreU16(p + 8, 0);
  StoreU32(p + 10, DataOffset);
}

}  // namespace tavrel::bmp
