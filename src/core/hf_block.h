#pragma once

#include <cstdint>
#include <optional>

#include "files.h"

namespace tavrel {

// An HF block: a 32-byte header, a 256-byte code-length table, the code
// section (every code, root first, in ascending order of byte value) and the
// payload (the codes of the data), both bit sections filled from bit 7 down.
namespace hf {
inline constexpr std::uint32_t Magic = 17992;  // "HF\0\0"
inline constexpr std::size_t HeaderSize = 32;
inline constexpr std::size_t LengthTableSize = 256;
inline constexpr std::size_t TablesEnd = HeaderSize + LengthTableSize;  // 288
inline constexpr std::size_t MaxNodes = 511;                            // 2 * 256 - 1

inline constexpr std::size_t BlockSizeOffset = 0;
inline constexpr std::size_t DataSizeOffset = 4;
inline constexpr std::size_t MagicOffset = 8;
inline constexpr std::size_t PayloadBitsOffset = 24;
inline constexpr std::size_t DataSizeCopyOffset = 28;
}  // namespace hf

struct HfHeader {
  std::int32_t BlockSize = 0;
  std::int32_t DataSize = 0;
  std::uint32_t Magic = 0;
  std::int32_t PayloadBits = 0;
};

enum class HfStatus {
  Ok,
  NoCode,          // fewer than two distinct byte values: no block can hold them
  TooLarge,        // a size or bit count would not fit the header's signed 32-bit fields
  Truncated,       // the block, its code section or its payload ends early
  BadHeader,       // negative or inconsistent header fields
  BadCodeLengths,  // the code lengths need more nodes than any code tree has
  MissingBranch,   // the payload takes a branch the code tree does not have
};

// Reads the header fields; nullopt when fewer than 32 bytes are given.
std::optional<HfHeader> ReadHfHeader(ByteView block);

// Packs `data` as one HF block and appends it to `block`.
HfStatus HuffEncode(ByteView data, Bytes& block);

// Unpacks the HF block at the start of `block` (which may run on past the
// block's end) into `data`, replacing its contents. On failure `data` is empty.
// Only BlockSize, DataSize and PayloadBits are used: recognising a block by its
// magic is the caller's business.
HfStatus HuffDecode(ByteView block, Bytes& data);

}  // namespace tavrel
