#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "files.h"
#include "hf/block_sections.h"
#include "hf/decode_tables.h"
#include "hf/decode_tree.h"
#include "hf_block.h"

namespace tavrel::hf {

// Unpacks a block's data piece by piece, in order, into buffers of the
// caller's, so that large data need never be in memory whole.
class BlockReader {
 public:
  // Reads the block's header and code; Ok, or why the block cannot be
  // unpacked. The block must stay in place while its data is read.
  HfStatus Open(ByteView block);

  std::size_t DataSize() const { return static_cast<std::size_t>(sections_.DataSize); }

  // Unpacks the data's next out.size() bytes; the caller asks for no more
  // than are left. On failure, why the block does not unpack, as HuffDecode
  // says it, and nothing more is read.
  HfStatus Next(std::span<std::uint8_t> out);

 private:
  BlockSections sections_;
  DecodeTree tree_;
  std::optional<DecodeTables> tables_;
  std::uint64_t position_ = 0;  // the payload's bit where the next code begins
  HfStatus failed_ = HfStatus::Ok;
};

}  // namespace tavrel::hf
