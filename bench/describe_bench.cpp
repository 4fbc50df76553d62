// What a look inside a TIL file costs (`tavrel-cli info`, the preview's
// facts): files whose index names one empty 255x255 frame thousands of times.
// The cost follows the data the file holds, not frames x 255 x 255.
#include <benchmark/benchmark.h>

#include "base/little_endian.h"
#include "describe/file_info.h"
#include "formats/hf_block.h"
#include "formats/til_format.h"

namespace {
using tavrel::Bytes;

// An ordinary packed TIL file of `frames` index entries, all naming one empty
// record: a few kilobytes.
Bytes EmptyFramesTil(std::uint32_t frames) {
  namespace til = tavrel::til;
  const std::size_t indexSize = std::size_t{frames} * til::IndexEntrySize;
  Bytes block(indexSize + til::RecordHeadSize);
  for (std::size_t i = 0; i < frames; ++i) {
    tavrel::StoreU32(block.data() + i * til::IndexEntrySize, static_cast<std::uint32_t>(indexSize));
  }
  block[indexSize] = til::None;
  Bytes file(til::DataOffset, 0);
  if (tavrel::HuffEncode(block, file) != tavrel::HfStatus::Ok) return {};
  tavrel::StoreU32(file.data() + til::DataOffsetField, til::DataOffset);
  tavrel::StoreU32(file.data() + til::SignatureField, til::Signature);
  tavrel::StoreU32(file.data() + til::FrameCountField, frames);
  tavrel::StoreI32(file.data() + til::FrameWidthField, til::MaxSide);
  tavrel::StoreI32(file.data() + til::FrameHeightField, til::MaxSide);
  tavrel::StoreU32(file.data() + til::StoredSizeField,
                   static_cast<std::uint32_t>(file.size() - til::DataOffset));
  tavrel::StoreU32(file.data() + til::ConstantField, til::Constant);
  tavrel::StoreU32(file.data() + til::PackedField, 1);
  return file;
}

void DescribeEmptyFrames(benchmark::State& state) {
  const auto frames = static_cast<std::uint32_t>(state.range(0));
  const Bytes file = EmptyFramesTil(frames);
  for (auto _ : state) benchmark::DoNotOptimize(tavrel::DescribeFile("empty.til", file));
  state.counters["file_bytes"] = static_cast<double>(file.size());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(frames));
}
BENCHMARK(DescribeEmptyFrames)->Arg(8000)->Arg(65536)->Unit(benchmark::kMillisecond);

}  // namespace
