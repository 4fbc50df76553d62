#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/bytes.h"
#include "formats/hf/bit_writer.h"
#include "formats/hf/code_tree.h"
#include "formats/hf/histogram.h"
#include "formats/hf/payload_writer.h"
#include "formats/hf_block.h"

namespace tavrel::hf {

// Writes the block that holds data given in pieces, one after the other. The
// pieces are counted first, which fixes the code and where each piece's
// codes begin; then they are coded, all together into one block in memory,
// or each apart into bytes of its own, so that a large file can be coded
// piece by piece as it is read and written, on several threads at once.
class BlockWriter {
 public:
  explicit BlockWriter(std::size_t pieces);
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  std::size_t Pieces() const { return counts_.size(); }

  // Counts piece k. Different pieces may be counted on different threads at once.
  void Count(std::size_t k, ByteView piece);

  // Makes the code for all the pieces counted: Ok, NoCode or TooLarge.
  HfStatus Plan();
  // The same with a given code, which must be complete for the values counted.
  HfStatus Plan(const CodeBook& book);

  std::size_t BlockSize() const { return blockSize_; }
  // The block's bytes before the payload: header, code lengths and code section.
  ByteView Head() const { return head_; }

  // Appends the whole block; `pieces` are those counted, unchanged. False
  // when their sizes are not those counted.
  bool Write(std::span<const ByteView> pieces, Bytes& block) const;

  // Codes piece k into `coded`: the payload bytes that its bits touch, the
  // bits of other pieces in them 0. May run on several threads at once.
  // False, with nothing coded, when the piece's bytes are not those counted.
  bool CodeApart(std::size_t k, ByteView piece, Bytes& coded) const;

  // Makes piece k's bytes from CodeApart ready to be written after those of
  // the pieces before it: the byte that it shares with the piece before gets
  // that piece's bits, kept in `carry`, and the byte that it shares with the
  // next is kept back there. Returns the bytes to write now.
  ByteView Join(std::size_t k, Bytes& coded, std::uint8_t& carry) const;

 private:
  ByteCounts Total() const;
  void Code(std::size_t k, ByteView piece, BitWriter& writer) const;

  std::vector<HalfCounts> counts_;
  std::vector<std::size_t> sizes_;
  CodeBook book_;
  std::optional<PayloadCoder> coder_;
  // Bit k of the payload where piece k's codes begin, and where its second
  // half's do; starts_ has one more entry, the payload's end.
  std::vector<std::uint64_t> starts_;
  std::vector<std::uint64_t> secondHalves_;
  std::size_t blockSize_ = 0;
  Bytes head_;
};

}  // namespace tavrel::hf
