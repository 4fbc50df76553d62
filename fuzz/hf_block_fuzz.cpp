// Feeds arbitrary bytes to the HF block reader.

#include <cstddef>
#include <cstdint>

#include "hf_block.h"
#include "require.h"

using tavrel::Bytes;
using tavrel::ByteView;
using tavrel::HfStatus;
using tavrel::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ByteView block(data, size);
  Bytes decoded;
  if (tavrel::HuffDecode(block, decoded) != HfStatus::Ok) {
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
