#include <limits>

#include "hf/block_writer.h"
#include "hf/code_tree.h"
#include "hf/histogram.h"
#include "hf_block.h"

namespace tavrel {

HfStatus HuffEncode(ByteView data, Bytes& block) {
  if (data.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    return HfStatus::TooLarge;
  }
  const hf::HalfCounts counts = hf::CountHalves(data);
  return hf::WriteBlock(data, counts, hf::BuildHuffCodes(counts.Total()), block);
}

}  // namespace tavrel
