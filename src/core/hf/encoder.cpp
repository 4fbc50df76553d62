/*
 * Encodes data in one call: both halves are counted, their total shapes the code, and WriteBlock
 * appends the block.
 */
#include "hf/block_writer.h"
#include "hf/code_tree.h"
#include "hf/histogram.h"
#include "hf_block.h"
#include "little_endian.h"

namespace tavrel {

HfStatus HuffEncode(ByteView data, Bytes& block) {
  if (data.size() > Int32Max) return HfStatus::TooLarge;
  const hf::HalfCounts counts = hf::CountHalves(data);
  return hf::WriteBlock(data, counts, hf::BuildHuffCodes(counts.Total()), block);
}

}  // namespace tavrel
