#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavrel {

inline constexpr std::size_t BuiltInPaletteSize = 1024;

// The palette that frames unpacked from a fixed-frame TIL file carry, which
// such a file does not store: 256 entries of blue, green, red and 0, in the
// order a BMP file holds them.
const std::array<std::uint8_t, BuiltInPaletteSize>& BuiltInPalette();

}  // namespace tavrel
