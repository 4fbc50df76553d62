#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/bytes.h"
#include "formats/hf/layout.h"

namespace tavrel {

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
  BadCodeLengths,  // the code lengths need more nodes than the reader's table of 512 holds
  MissingBranch,   // the payload takes a branch the code tree does not have
};

// Reads the header fields; nullopt when fewer than 32 bytes are given.
std::optional<HfHeader> ReadHfHeader(ByteView block);

// Packs `data` as one HF block and appends it to `block`.
HfStatus HuffEncode(ByteView data, Bytes& block);

// The same for data given in pieces, one after the other, never joined.
HfStatus HuffEncode(std::span<const ByteView> pieces, Bytes& block);

// Unpacks the HF block at the start of `block` (which may run on past the
// block's end) into `data`, replacing its contents. On failure `data` is empty.
// Only BlockSize, DataSize and PayloadBits are used: recognising a block by its
// magic is the caller's business.
HfStatus HuffDecode(ByteView block, Bytes& data);

}  // namespace tavrel
