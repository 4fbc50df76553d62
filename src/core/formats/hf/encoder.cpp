/*
 * Encodes pieces of data as one block in three ordered steps: count each piece, plan the codes,
 * write.
 */
#include "base/little_endian.h"
#include "formats/hf/block_writer.h"
#include "formats/hf_block.h"

namespace tavrel {

HfStatus HuffEncode(std::span<const ByteView> pieces, Bytes& block) {
  std::size_t size = 0;
  for (const ByteView piece : pieces) {
    size += piece.size();
    // Failing here or in Plan leaves `block` untouched; a total of exactly Int32Max passes.
    if (size > Int32Max) return HfStatus::TooLarge;
  }
  hf::BlockWriter writer(pieces.size());
  for (std::size_t k = 0; k < pieces.size(); ++k) writer.Count(k, pieces[k]);
  if (const HfStatus status = writer.Plan(); status != HfStatus::Ok) return status;
  // The pieces were counted just now, so they code as counted.
  writer.Write(pieces, block);
  return HfStatus::Ok;
}

HfStatus HuffEncode(ByteView data, Bytes& block) {
  // A one-element array selects the span overload, so this doesn't recurse.
  const ByteView pieces[] = {data};
  return HuffEncode(pieces, block);
}

}  // namespace tavrel
