// Feeds arbitrary bytes to the HF block reader, and holds its table-driven
// decoder to the tree walk on every one of them, and its unpacking of
// stretches cut in two to its unpacking of the whole.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "formats/hf/block_reader.h"
#include "formats/hf/tree_walk_decoder.h"
#include "formats/hf_block.h"
#include "require.h"

using tavrel::Bytes;
using tavrel::ByteView;
using tavrel::HfStatus;
using tavrel::fuzz::Require;

namespace {

// Short stretches, so that small blocks are cut too; the first part's
// length varies with the stretch.
constexpr std::uint64_t Stretch = 1 << 14;

// Unpacks the block as a large one is unpacked on two threads, the stretches
// cut at `first` bits, then the rest in one piece.
HfStatus UnpackCutInTwo(ByteView block, std::uint64_t first, Bytes& data) {
  tavrel::hf::BlockReader reader;
  if (const HfStatus status = reader.Open(block); status != HfStatus::Ok) return status;
  data.assign(reader.DataSize(), 0);
  std::size_t at = 0;
  Bytes firstPart(Stretch);
  Bytes secondPart(Stretch);
  while (reader.CanSplit(Stretch)) {
    const std::uint64_t from = reader.NextPayloadBit();
    const std::uint64_t end = from + Stretch;
    const std::uint64_t middle = from + first;
    std::size_t firstCount = reader.DecodeFirstPart(middle, firstPart);
    const auto second = reader.DecodeSecondPart(middle, end, secondPart);
    const std::optional<std::size_t> before = reader.JoinParts(second, firstPart, firstCount);
    std::copy_n(firstPart.begin(), firstCount, data.begin() + static_cast<std::ptrdiff_t>(at));
    at += firstCount;
    if (before) {
      std::copy(secondPart.begin() + static_cast<std::ptrdiff_t>(*before),
                secondPart.begin() + static_cast<std::ptrdiff_t>(second.Count),
                data.begin() + static_cast<std::ptrdiff_t>(at));
      at += second.Count - *before;
    }
    first = (first * 5 + 4093) % (Stretch - 1) + 1;
  }
  return reader.Next(std::span(data).subspan(at));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ByteView block(data, size);
  Bytes decoded;
  const HfStatus status = tavrel::HuffDecode(block, decoded);
  Bytes cut;
  const HfStatus cutStatus = UnpackCutInTwo(block, 1 + size % (Stretch - 1), cut);
  Require(cutStatus == status, "stretches cut in two get the whole's verdict");
  Require(status != HfStatus::Ok || cut == decoded, "stretches cut in two give the whole's bytes");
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
