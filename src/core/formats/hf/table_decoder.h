#pragma once

#include <span>

#include "formats/hf/bit_reader.h"
#include "formats/hf/decode_tables.h"
#include "formats/hf/decode_tree.h"

namespace tavrel::hf {

// Decodes out.size() bytes through the tables. False when they cannot settle
// the payload (a branch the tree lacks, or bits past its end): the tree walk
// then says what is wrong. True means every byte is the one the tree walk
// gives.
bool DecodeWithTables(const DecodeTables& tables, const DecodeTree& tree, BitReader& payload,
                      std::span<std::uint8_t> out);

// One code at the reader's position: through the first-code table, and on
// through the sub-tables for a longer code. False on a missing branch.
bool DecodeOneCode(const DecodeTables& tables, const DecodeTree& tree, BitReader& payload,
                   std::uint8_t& symbol);

// The rest of a code whose first bits, already taken, reach `node`: through
// its sub-tables, and down the tree from a node that has none.
bool DecodeLongCode(const DecodeTables& tables, const DecodeTree& tree, BitReader& payload,
                    int node, std::uint8_t& symbol);

}  // namespace tavrel::hf
