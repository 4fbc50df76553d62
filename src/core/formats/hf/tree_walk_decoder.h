#pragma once

#include <span>

#include "formats/hf/bit_reader.h"
#include "formats/hf/decode_tree.h"
#include "formats/hf_block.h"

namespace tavrel::hf {

// Decodes out.size() bytes a bit at a time down the tree: the plain way,
// kept as the measure of the table-driven decoder.
HfStatus DecodeByTreeWalk(const DecodeTree& tree, BitReader& payload, std::span<std::uint8_t> out);

// HuffDecode the plain way: the tree built a bit at a time and every byte
// decoded by walking it.
HfStatus HuffDecodeByTreeWalk(ByteView block, Bytes& data);

}  // namespace tavrel::hf
