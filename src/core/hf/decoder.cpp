#include <optional>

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
  if (const HfStatus status = hf::LocateSections(block, sections); status != HfStatus::Ok) {
    data.clear();
    return status;
  }
  const hf::DecodeTables::Sizes sizes = hf::TableSizesFor(
      static_cast<std::size_t>(sections.DataSize), hf::LongestCode(sections.CodeLengths));
  // The writer's codes need no tree: building one costs a small block more
  // than decoding it. Any other code gets its tree, and its faults from it.
  hf::DecodeTree tree;
  bool treeBuilt = false;
  const auto buildTree = [&] {
    treeBuilt = true;
    return hf::ReadHuffTree(sections.CodeLengths, hf::BitReader(sections.Codes), tree);
  };
  std::optional<hf::DecodeTables> tables =
      hf::DecodeTables::FromCodes(sections.CodeLengths, hf::BitReader(sections.Codes), sizes);
  if (!tables) {
    if (const HfStatus status = buildTree(); status != HfStatus::Ok) {
      data.clear();
      return status;
    }
    tables.emplace(tree, sizes);
  }

  // Resizing keeps what `data` already holds, which is overwritten anyway.
  ResizeLarge(data, static_cast<std::size_t>(sections.DataSize));
  hf::DecodedPrefix known;
  if (hf::CanDecodeFromSeveralPlaces(*tables)) {
    known = hf::DecodeFromSeveralPlaces(*tables, tree, sections.Payload, data);
  }
  hf::BitReader rest = hf::BitReader(sections.Payload).At(known.Position);
  if (hf::DecodeWithTables(*tables, tree, rest, std::span(data).subspan(known.Count))) {
    return HfStatus::Ok;
  }

  // The tables found something wrong; the tree walk says what, as it always did.
  HfStatus status = treeBuilt ? HfStatus::Ok : buildTree();
  if (status == HfStatus::Ok) {
    status = hf::DecodeByTreeWalk(tree, hf::BitReader(sections.Payload), data);
  }
  if (status != HfStatus::Ok) data.clear();
  return status;
}

}  // namespace tavrel
