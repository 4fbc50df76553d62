/*
 * Turns a block's code into lookup tables and decodes the payload with them, one buffer of the
 * caller's at a time. Opening sets up the sections, tables and window; Next then decodes from
 * position_ and moves it on, walking the tree instead when the tables report a fault. Positions
 * are kept as bits of the whole payload, while the decoders count from the window's start, so
 * `base` is subtracted going in and added coming out. A failure in failed_ lasts until the next
 * opening.
 */
#include "formats/hf/block_reader.h"

#include <algorithm>

#include "formats/hf/parallel_decoder.h"
#include "formats/hf/table_decoder.h"
#include "formats/hf/tree_walk_decoder.h"

namespace tavrel::hf {

HfStatus BlockReader::Open(ByteView block) {
  failed_ = LocateSections(block, sections_);
  if (failed_ == HfStatus::Ok) failed_ = ReadCode();
  SetWindow(0, ByteView(sections_.Payload.Bytes, sections_.Payload.ByteCount));
  return failed_;
}

HfStatus BlockReader::OpenHead(ByteView head, std::uint64_t present) {
  failed_ = LocateHead(head, present, sections_);
  if (failed_ == HfStatus::Ok) failed_ = ReadCode();
  // No payload is at hand yet: the window stays empty until the caller sets one.
  SetWindow(0, {});
  return failed_;
}

// The writer's codes need no tree: building one costs a small block more than
// decoding it. Any other code gets its tree, and its faults from it.
HfStatus BlockReader::ReadCode() {
  position_ = 0;
  unpacked_ = 0;
  // No code the tree holds is longer than its longest length.
  longestCode_ = LongestCode(sections_.CodeLengths);
  const DecodeTables::Sizes sizes = TableSizesFor(DataSize(), longestCode_);
  treeBuilt_ = false;
  tables_ = DecodeTables::FromCodes(sections_.CodeLengths, BitReader(sections_.Codes), sizes);
  if (tables_) return HfStatus::Ok;
  if (const HfStatus status = BuildTree(); status != HfStatus::Ok) return status;
  tables_.emplace(tree_, sizes);
  return HfStatus::Ok;
}

HfStatus BlockReader::BuildTree() {
  // The reader may have been opened on another block before, so nodes of an older tree must not
  // remain.
  tree_ = DecodeTree{};
  treeBuilt_ = true;
  return ReadHuffTree(sections_.CodeLengths, BitReader(sections_.Codes), tree_);
}

std::uint64_t BlockReader::PayloadBytesFor(std::size_t count) const {
  // With position_ at 13 and a longest code of 9 bits, 10 bytes of data take at most 5 + 90 bits,
  // so 12 bytes; the 5 are the bits of the first byte already used.
  return (position_ % 8 + std::uint64_t{count} * longestCode_ + 7) / 8;
}

void BlockReader::SetWindow(std::uint64_t first, ByteView window) {
  windowFirst_ = first;
  // The min keeps the unsigned subtraction from wrapping when `first` lies past the end: with 80
  // bits and `first` 12, it gives 80 - 80 = 0, an empty window.
  const std::uint64_t bitsFromFirst =
      sections_.Payload.BitCount - std::min(sections_.Payload.BitCount, first * 8);
  window_ = {window.data(), window.size(),
             std::min<std::uint64_t>(bitsFromFirst, window.size() * 8)};
}

HfStatus BlockReader::Next(std::span<std::uint8_t> out) {
  if (failed_ != HfStatus::Ok) return failed_;
  const std::uint64_t base = windowFirst_ * 8;
  DecodedPrefix known{position_ - base, 0};
  if (CanDecodeFromSeveralPlaces(*tables_)) {
    known = DecodeFromSeveralPlaces(*tables_, tree_, window_, known.Position, out);
  }
  BitReader rest = BitReader(window_).At(known.Position);
  if (DecodeWithTables(*tables_, tree_, rest, out.subspan(known.Count))) {
    position_ = base + rest.Position();
    unpacked_ += out.size();
    return HfStatus::Ok;
  }
  // The tables found something wrong here, where everything before decoded
  // well; the tree walk says what, as it always did.
  if (!treeBuilt_) {
    failed_ = BuildTree();
    if (failed_ != HfStatus::Ok) return failed_;
  }
  // position_ has not moved yet, so the walk decodes this whole piece again from its start, over
  // what the tables left in `out`.
  BitReader walk = BitReader(window_).At(position_ - base);
  failed_ = DecodeByTreeWalk(tree_, walk, out);
  position_ = base + walk.Position();
  return failed_;
}

bool BlockReader::CanSplit(std::uint64_t bits) const {
  // failed_ comes first because tables_ may be empty after a failed opening.
  return failed_ == HfStatus::Ok && CanDecodeFromSeveralPlaces(*tables_) &&
         position_ + bits + SplitMargin <= sections_.Payload.BitCount &&
         DataSize() - unpacked_ >= bits;
}

std::size_t BlockReader::DecodeFirstPart(std::uint64_t middle, std::span<std::uint8_t> out) {
  const std::uint64_t base = windowFirst_ * 8;
  // The bulk, from several places at once, up to the middle; then code by
  // code past it.
  const BitSection upToMiddle{window_.Bytes, window_.ByteCount, middle - base};
  DecodedPrefix known = DecodeFromSeveralPlaces(*tables_, tree_, upToMiddle, position_ - base, out);
  DecodeOnTo(*tables_, tree_, window_, middle - base, known, out);
  position_ = base + known.Position;
  // unpacked_ is not advanced here; JoinParts adds the first part's whole count later.
  return known.Count;
}

BlockReader::SecondPart BlockReader::DecodeSecondPart(std::uint64_t middle, std::uint64_t end,
                                                      std::span<std::uint8_t> out) const {
  // Uses `middle` rather than position_, which DecodeFirstPart may be changing on another thread.
  const std::uint64_t base = windowFirst_ * 8;
  const BitSection upToEnd{window_.Bytes, window_.ByteCount, end - base};
  const DecodedPrefix decoded =
      DecodeFromSeveralPlaces(*tables_, tree_, upToEnd, middle - base, out);
  return {middle, base + decoded.Position, decoded.Count};
}

std::optional<std::size_t> BlockReader::JoinParts(const SecondPart& second,
                                                  std::span<std::uint8_t> first,
                                                  std::size_t& firstCount) {
  const std::uint64_t base = windowFirst_ * 8;
  DecodedPrefix known{position_ - base, firstCount};
  const std::optional<std::size_t> before =
      MeetDecodedFrom(*tables_, tree_, window_, known, second.From - base, second.Count, first);
  firstCount = known.Count;
  position_ = before ? second.End : base + known.Position;
  // If the first part grows to 1000 bytes and 12 of the second part's 900 lie before the meeting
  // point, the data moves on by 1000 + 888.
  unpacked_ += firstCount + (before ? second.Count - *before : 0);
  return before;
}

}  // namespace tavrel::hf
