#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "base/bytes.h"
#include "formats/hf_block.h"

// One HF block written or read piece by piece, for data too large to hold in
// memory whole: the codec's own machinery stays behind these two classes.
namespace tavrel {

namespace hf {
class BlockReader;
class BlockWriter;
}  // namespace hf

// Writes the block that holds data given in pieces, one after the other. The
// pieces are counted first, which fixes the code and where each piece's codes
// begin; then each is coded apart, on any thread, and joined in order.
class HfPieceWriter {
 public:
  explicit HfPieceWriter(std::size_t pieces);
  ~HfPieceWriter();
  HfPieceWriter(const HfPieceWriter&) = delete;
  HfPieceWriter& operator=(const HfPieceWriter&) = delete;

  // Counts piece k. Different pieces may be counted on different threads at once.
  void Count(std::size_t k, ByteView piece);
  // Makes the code for all the pieces counted: Ok, NoCode or TooLarge.
  HfStatus Plan();
  // The block's bytes before the payload: header, code lengths and code section.
  ByteView Head() const;
  // Codes piece k into `coded`; may run on several threads at once. False,
  // with nothing coded, when the piece's bytes are not those counted.
  bool CodeApart(std::size_t k, ByteView piece, Bytes& coded) const;
  // Makes piece k's coded bytes ready to follow those of the pieces before
  // it, `carry` holding the byte two pieces share; returns the bytes to write now.
  ByteView Join(std::size_t k, Bytes& coded, std::uint8_t& carry) const;

 private:
  std::unique_ptr<hf::BlockWriter> writer_;
};

// The payload decoded from bit From up to bit End, into Count bytes, by
// DecodeSecondPart.
struct HfSecondPart {
  std::uint64_t From = 0;
  std::uint64_t End = 0;
  std::size_t Count = 0;
};

// Unpacks a block's data piece by piece, in order, into buffers of the
// caller's, its payload read through windows the caller moves along it.
class HfPieceReader {
 public:
  // The bytes before a block's payload, from its 32-byte header; nothing
  // when the header is damaged.
  static std::optional<std::size_t> HeadBytes(ByteView header);

  HfPieceReader();
  ~HfPieceReader();
  HfPieceReader(const HfPieceReader&) = delete;
  HfPieceReader& operator=(const HfPieceReader&) = delete;

  // Reads the header and code of a block at hand whole, the window holding
  // its whole payload. The block must stay in place while its data is read.
  HfStatus Open(ByteView block);
  // Reads the header and code of a block of which `head` holds the first
  // HeadBytes and `present` bytes are at hand in all. The head must stay in
  // place while the data is read.
  HfStatus OpenHead(ByteView head, std::uint64_t present);
  std::size_t DataSize() const;
  // Where the payload begins in the block, and the bytes it takes.
  std::size_t PayloadOffset() const;
  std::size_t PayloadBytes() const;
  // Of the payload, the byte where the next code begins, and the bytes from
  // there that `count` more bytes of data can take at the most.
  std::uint64_t NextPayloadByte() const;
  std::uint64_t PayloadBytesFor(std::size_t count) const;
  // The payload's bytes from `first` on; they stay in place while Next reads them.
  void SetWindow(std::uint64_t first, ByteView window);
  // Unpacks the data's next out.size() bytes, which the window holds the
  // codes of; on failure, why, and nothing more is read.
  HfStatus Next(std::span<std::uint8_t> out);

  // Unpacking on two threads, the stretch from NextPayloadBit() to `end`
  // cut in two at `middle`: DecodeFirstPart and DecodeSecondPart may run at
  // once, then JoinParts finds where the second falls in step. Only for a
  // stretch that CanSplit, with the window holding the payload on to
  // SplitMargin bits past `end`.
  static constexpr std::uint64_t SplitMargin = 4096;
  bool CanSplit(std::uint64_t bits) const;
  std::uint64_t NextPayloadBit() const;
  std::size_t DecodeFirstPart(std::uint64_t middle, std::span<std::uint8_t> out);
  HfSecondPart DecodeSecondPart(std::uint64_t middle, std::uint64_t end,
                                std::span<std::uint8_t> out) const;
  // How many of the second part's bytes lie before the meeting point, or
  // nothing when the parts do not meet and reading goes on from the first's end.
  std::optional<std::size_t> JoinParts(const HfSecondPart& second, std::span<std::uint8_t> first,
                                       std::size_t& firstCount);

 private:
  std::unique_ptr<hf::BlockReader> reader_;
};

}  // namespace tavrel
