#pragma once

#include <cstdint>
#include <span>

#include "base/bytes.h"
#include "formats/hf_block.h"

namespace tavrel {

// Unpacks the HF block at the start of `block`, held whole in memory, into
// `data`, which holds exactly the block's DataSize bytes: the bytes and the
// verdict HuffDecode gives, a large block's on two threads. On failure what
// `data` holds is undefined.
HfStatus UnpackHfBlock(ByteView block, std::span<std::uint8_t> data);

}  // namespace tavrel
