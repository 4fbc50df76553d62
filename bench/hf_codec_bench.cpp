// HuffEncode and HuffDecode throughput in input bytes per second: three kinds
// of 4 MiB data, and small blocks the size of a tiny sprite file, where
// building the code and its tables weighs most: sprite data alone, and a
// 32x32 BMP's body with its whole palette, as a small BMH file holds it.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

#include "bench_data.h"
#include "formats/hf_block.h"

namespace tavrel::bench {
namespace {

constexpr std::size_t LargeSize = 4 << 20;
constexpr std::size_t SmallSize = 2 << 10;
constexpr std::int32_t SmallSide = 32;
constexpr unsigned Seed = 2026;

struct Input {
  const char* Name;
  std::function<Bytes()> Make;
};

const Input Inputs[] = {
    {"sprite_4MiB", [] { return SpriteLikeData(LargeSize, Seed); }},
    {"skewed_4MiB", [] { return SkewedData(LargeSize, Seed); }},
    {"uniform_4MiB", [] { return UniformData(LargeSize, Seed); }},
    {"sprite_2KB", [] { return SpriteLikeData(SmallSize, Seed); }},
    {"bmp32_2KB", [] { return SmallBmpBody(SmallSide, Seed); }},
};

void ReportRatio(benchmark::State& state, std::size_t blockSize, std::size_t dataSize) {
  state.counters["ratio"] = static_cast<double>(blockSize) / static_cast<double>(dataSize);
}

void Encode(benchmark::State& state, const Bytes& data) {
  Bytes block;
  for (auto _ : state) {
    block.clear();
    if (HuffEncode(data, block) != HfStatus::Ok) state.SkipWithError("encode failed");
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
  ReportRatio(state, block.size(), data.size());
}

void Decode(benchmark::State& state, const Bytes& data) {
  Bytes block;
  if (HuffEncode(data, block) != HfStatus::Ok) state.SkipWithError("encode failed");
  Bytes decoded;
  for (auto _ : state) {
    if (HuffDecode(block, decoded) != HfStatus::Ok) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(decoded.data());
    benchmark::ClobberMemory();
  }
  if (decoded != data) state.SkipWithError("decoded data differ");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
  ReportRatio(state, block.size(), data.size());
}

// The data is made once, before main, so no timing includes it.
const bool Registered = [] {
  for (const Input& input : Inputs) {
    auto data = std::make_shared<const Bytes>(input.Make());
    benchmark::RegisterBenchmark((std::string("HuffEncode/") + input.Name).c_str(),
                                 [data](benchmark::State& state) { Encode(state, *data); });
    benchmark::RegisterBenchmark((std::string("HuffDecode/") + input.Name).c_str(),
                                 [data](benchmark::State& state) { Decode(state, *data); });
  }
  return true;
}();

}  // namespace
}  // namespace tavrel::bench
