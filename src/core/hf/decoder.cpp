#include "hf/block_sections.h"
#include "hf/decode_tables.h"
#include "hf/decode_tree.h"
#include "hf/parallel_decoder.h"
#include "hf/table_decoder.h"
#include "hf/tree_walk_decoder.h"
#include "hf_block.h"
#include "large_buffer.h"

namespace tavrel {

HfStatus HuffDecode(ByteView block, Bytes& data) {
  hf::BlockSections sections;
  HfStatus status = hf::LocateSections(block, sections);
  hf::DecodeTree tree;
  if (status == HfStatus::Ok) {
    status = hf::ReadHuffTree(sections.CodeLengths, hf::BitReader(sections.Codes), tree);
  }
  if (status != HfStatus::Ok) {
    data.clear();
    return status;
  }

  // Resizing keeps what `data` already holds, which is overwritten anyway.
  ResizeLarge(data, static_cast<std::size_t>(sections.DataSize));
  const hf::DecodeTables tables(
      tree, hf::TableSizesFor(data.size(), hf::LongestCode(sections.CodeLengths)));
  hf::DecodedPrefix known;
  if (hf::CanDecodeFromSeveralPlaces(tables)) {
    known = hf::DecodeFromSeveralPlaces(tables, tree, sections.Payload, data);
  }
  hf::BitReader rest = hf::BitReader(sections.Payload).At(known.Position);
  if (hf::DecodeWithTables(tables, tree, rest, std::span(data).subspan(known.Count))) {
    return HfStatus::Ok;
  }

  // The tables found something wrong; the tree walk says what, as it always did.
  status = hf::DecodeByTreeWalk(tree, hf::BitReader(sections.Payload), data);
  if (status != HfStatus::Ok) data.clear();
  return status;
}

}  // namespace tavrel
