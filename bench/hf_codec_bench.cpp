#include <benchmark/benchmark.h>

#include <random>

#include "hf_block.h"

namespace {

// Sprite frames: mostly the empty value 0, with runs of a few dozen palette
// indexes where something is drawn.
tavrel::Bytes SpriteLikeData(std::size_t size) {
  std::mt19937 random(2026);
  tavrel::Bytes data(size, 0);
  std::size_t at = 0;
  while (at < size) {
    at += 40 + random() % 200;  // empty stretch
    const std::size_t run = 8 + random() % 56;
    const std::uint8_t base = static_cast<std::uint8_t>(1 + random() % 40);
    for (std::size_t i = 0; i < run && at < size; ++i, ++at) {
      data[at] = static_cast<std::uint8_t>(base + random() % 6);
    }
  }
  return data;
}

const tavrel::Bytes& Data() {
  static const tavrel::Bytes data = SpriteLikeData(4 << 20);
  return data;
}

void BM_HuffEncode(benchmark::State& state) {
  const tavrel::Bytes& data = Data();
  tavrel::Bytes block;
  for (auto _ : state) {
    block.clear();
    if (tavrel::HuffEncode(data, block) != tavrel::HfStatus::Ok)
      state.SkipWithError("encode failed");
    benchmark::DoNotOptimize(block.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
  state.counters["ratio"] = static_cast<double>(block.size()) / static_cast<double>(data.size());
}
BENCHMARK(BM_HuffEncode)->Unit(benchmark::kMillisecond);

void BM_HuffDecode(benchmark::State& state) {
  const tavrel::Bytes& data = Data();
  tavrel::Bytes block;
  tavrel::HuffEncode(data, block);
  tavrel::Bytes decoded;
  for (auto _ : state) {
    if (tavrel::HuffDecode(block, decoded) != tavrel::HfStatus::Ok)
      state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(decoded.data());
  }
  if (decoded != data) state.SkipWithError("decoded data differ");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_HuffDecode)->Unit(benchmark::kMillisecond);

}  // namespace
