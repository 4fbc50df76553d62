/*
 * Unpacks a block in consecutive pieces: Open locates the sections and builds the tree and tables,
 * then each Next decodes from the payload bit where the last one stopped. The first failure is
 * kept and returned by later calls until Open runs again.
 */
#include "hf/block_reader.h"

#include "hf/parallel_decoder.h"
#include "hf/table_decoder.h"
#include "hf/tree_walk_decoder.h"

namespace tavrel::hf {

HfStatus BlockReader::Open(ByteView block) {
  position_ = 0;
  failed_ = LocateSections(block, sections_);
  if (failed_ == HfStatus::Ok) {
    failed_ = ReadHuffTree(sections_.CodeLengths, BitReader(sections_.Codes), tree_);
  }
  if (failed_ == HfStatus::Ok) tables_.emplace(tree_, TableBitsFor(DataSize()));
  return failed_;
}

HfStatus BlockReader::Next(std::span<std::uint8_t> out) {
  if (failed_ != HfStatus::Ok) return failed_;
  // With no prefix decoded, Count stays 0 and the table decoder below fills all of out from
  // position_.
  DecodedPrefix known{position_, 0};
  if (CanDecodeFromSeveralPlaces(*tables_)) {
    known = DecodeFromSeveralPlaces(*tables_, tree_, sections_.Payload, position_, out);
  }
  BitReader rest = BitReader(sections_.Payload).At(known.Position);
  if (DecodeWithTables(*tables_, tree_, rest, out.subspan(known.Count))) {
    position_ = rest.Position();
    return HfStatus::Ok;
  }
  // The tables found something wrong here, where everything before decoded
  // well; the tree walk says what, as it always did.
  BitReader walk = BitReader(sections_.Payload).At(position_);
  failed_ = DecodeByTreeWalk(tree_, walk, out);
  position_ = walk.Position();
  return failed_;
}

}  // namespace tavrel::hf
