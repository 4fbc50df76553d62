#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/bytes.h"
#include "formats/hf/block_sections.h"
#include "formats/hf/decode_tables.h"
#include "formats/hf/decode_tree.h"
#include "formats/hf_block.h"
#include "formats/hf_pieces.h"

namespace tavrel::hf {

// Unpacks a block's data piece by piece, in order, into buffers of the
// caller's, so that large data need never be in memory whole; the payload
// may come piece by piece too, through windows the caller moves along it.
class BlockReader {
 public:
  // Reads the header and code of a block at hand whole; Ok, or why the
  // block cannot be unpacked. The block must stay in place while its data is read.
  HfStatus Open(ByteView block);

  // The same for a block whose payload is read later: `head` holds its first
  // HeadBytes, and `present` bytes of it are at hand in all. The head must
  // stay in place while the data is read.
  HfStatus OpenHead(ByteView head, std::uint64_t present);

  std::size_t DataSize() const { return static_cast<std::size_t>(sections_.DataSize); }
  // Where the payload begins in the block, and the bytes it takes.
  std::size_t PayloadOffset() const { return sections_.PayloadOffset; }
  std::size_t PayloadBytes() const { return sections_.Payload.ByteCount; }

  // Of the payload, the byte where the next code begins, and the bytes from
  // there that `count` more bytes of data can take at the most.
  std::uint64_t NextPayloadByte() const { return position_ / 8; }
  std::uint64_t PayloadBytesFor(std::size_t count) const;

  // The payload's bytes from `first` on, as many as `window` holds; they
  // stay in place while Next reads them.
  void SetWindow(std::uint64_t first, ByteView window);

  // Unpacks the data's next out.size() bytes; the caller asks for no more
  // than are left, and the window holds PayloadBytesFor(out.size()) bytes
  // from NextPayloadByte() on, or reaches the payload's end. On failure, why
  // the block does not unpack, as HuffDecode says it, and nothing more is read.
  HfStatus Next(std::span<std::uint8_t> out);

  // Unpacking on two threads, the payload's next stretch cut in two at bit
  // `middle`: while DecodeFirstPart decodes from NextPayloadBit() on until
  // past `middle`, DecodeSecondPart decodes from `middle` on, up to about
  // `end`, as if a code began there; JoinParts then finds where the second
  // part falls in step, and from there on its bytes are true. Only for a
  // stretch from NextPayloadBit() to `end` that CanSplit, with the window
  // holding the payload from NextPayloadBit() on to SplitMargin bits past
  // `end`; neither part fails.
  static constexpr std::uint64_t SplitMargin = HfPieceReader::SplitMargin;
  // Whether the next `bits` of payload can be unpacked so: the tables allow
  // it, the stretch ends SplitMargin bits before the payload does, and the
  // data has at least `bits` bytes left, the most the stretch can decode
  // to, since a code takes a bit at least, even in a damaged block.
  bool CanSplit(std::uint64_t bits) const;
  std::uint64_t NextPayloadBit() const { return position_; }

  // Decodes on until past `middle`, or until `out` is full; returns the
  // bytes decoded, all of them true.
  std::size_t DecodeFirstPart(std::uint64_t middle, std::span<std::uint8_t> out);
  // May run on another thread alongside DecodeFirstPart.
  using SecondPart = HfSecondPart;
  SecondPart DecodeSecondPart(std::uint64_t middle, std::uint64_t end,
                              std::span<std::uint8_t> out) const;
  // Decodes the first part on, its true bytes going into `first` after the
  // `firstCount` it holds, until it meets the second part's codes; then goes
  // on from the second part's end. Returns how many of the second part's
  // bytes lie before the meeting point, or nothing when the parts do not
  // meet: the reader then goes on from where the first part stopped.
  std::optional<std::size_t> JoinParts(const SecondPart& second, std::span<std::uint8_t> first,
                                       std::size_t& firstCount);

 private:
  HfStatus ReadCode();
  HfStatus BuildTree();

  BlockSections sections_;
  DecodeTree tree_;  // built only when the tables need it, or the tree walk does
  bool treeBuilt_ = false;
  std::optional<DecodeTables> tables_;
  unsigned longestCode_ = 0;
  std::uint64_t windowFirst_ = 0;  // the payload's byte that the window starts with
  BitSection window_;
  std::uint64_t position_ = 0;  // the payload's bit where the next code begins
  std::size_t unpacked_ = 0;    // the bytes of data before it
  HfStatus failed_ = HfStatus::Ok;
};

}  // namespace tavrel::hf
