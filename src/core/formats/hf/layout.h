#pragma once

#include <cstddef>
#include <cstdint>

// An HF block: a 32-byte header, a 256-byte code-length table, the code
// section (every code, root first, in ascending order of byte value) and the
// payload (the codes of the data), both bit sections filled from bit 7 down.
namespace tavrel::hf {

inline constexpr std::uint32_t Magic = 17992;  // "HF\0\0"
inline constexpr std::size_t HeaderSize = 32;
inline constexpr std::size_t LengthTableSize = 256;
inline constexpr std::size_t TablesEnd = HeaderSize + LengthTableSize;  // 288
// The reader's node table: the root, node 0, and 511 more. The writer's
// codes take 2 * 256 - 1 at most; other code lengths may take them all.
inline constexpr std::size_t NodeTableSize = 512;

inline constexpr std::size_t BlockSizeOffset = 0;
inline constexpr std::size_t DataSizeOffset = 4;
inline constexpr std::size_t MagicOffset = 8;
inline constexpr std::size_t PayloadBitsOffset = 24;
inline constexpr std::size_t DataSizeCopyOffset = 28;

inline constexpr int Symbols = 256;
// A length is one byte of the code-length table.
inline constexpr unsigned MaxCodeLength = 255;

// Bytes a section of `bits` bits takes, by the block's own rule, which gives
// one byte even to an empty section.
constexpr std::int64_t SectionBytes(std::int64_t bits) { return (bits - 1) / 8 + 1; }

}  // namespace tavrel::hf
