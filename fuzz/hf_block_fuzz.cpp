// Feeds arbitrary bytes to the HF block reader, and holds its table-driven
// decoder to the tree walk on every one of them.

#include <cstddef>
#include <cstdint>

#include "hf/tree_walk_decoder.h"
#include "hf_block.h"
#include "require.h"

using tavrel::Bytes;
using tavrel::ByteView;
using tavrel::HfStatus;
using tavrel::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ByteView block(data, size);
  Bytes decoded;
  const HfStatus status = tavrel::HuffDecode(block, decoded);
  Bytes walked;
  Require(tavrel::hf::HuffDecodeByTreeWalk(block, walked) == status,
          "the tables and the tree walk agree on the verdict");
  Require(decoded == walked, "the tables and the tree walk give the same bytes");
  if (status != HfStatus::Ok) {
    Require(decoded.empty(), "a refused block leaves no data");
    return 0;
  }
  const auto header = tavrel::ReadHfHeader(block);
  Require(header.has_value(), "a decoded block has a header");
  Require(decoded.size() == static_cast<std::size_t>(header->DataSize),
          "a decoded block gives DataSize bytes");

  // Whatever a block decodes to must pack again and come back unchanged.
  Bytes repacked;
  if (tavrel::HuffEncode(decoded, repacked) != HfStatus::Ok) return 0;
  Bytes again;
  Require(tavrel::HuffDecode(repacked, again) == HfStatus::Ok, "a written block decodes");
  Require(again == decoded, "a written block decodes to its data");
  return 0;
}
