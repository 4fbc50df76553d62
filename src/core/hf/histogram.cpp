#include "hf/histogram.h"

#include <algorithm>
#include <cstring>

namespace tavrel::hf {
namespace {

// A run of one value bumps the same counter again before its last increment
// has landed; spreading neighbouring bytes over several tables keeps those
// increments apart.
constexpr int Tables = 8;
constexpr std::size_t WordBytes = 8;
// Counters are 32 bits: a slice this long cannot overflow one.
constexpr std::size_t SliceBytes = std::size_t{1} << 30;
// Sprite data is mostly the empty value 0, often whole words of it. Such words
// are counted in bulk, the rest gathered into a small buffer and counted byte
// by byte. Where few words are empty the gathering is skipped.
constexpr std::size_t ChunkWords = 256;
constexpr std::size_t WorthGathering = ChunkWords / 8;
constexpr int ChunksBeforeLookingAgain = 15;

using Counters = std::array<std::array<std::uint32_t, Symbols>, Tables>;

std::uint64_t LoadWord(const std::uint8_t* p) {
  std::uint64_t word;
  std::memcpy(&word, p, WordBytes);
  return word;
}

void CountWord(std::uint64_t word, Counters& counters) {
  for (int k = 0; k < Tables; ++k) ++counters[k][(word >> (8 * k)) & 0xFF];
}

void CountWords(const std::uint64_t* words, std::size_t count, Counters& counters) {
  for (std::size_t i = 0; i < count; ++i) CountWord(words[i], counters);
}

// Returns the number of whole-zero words among `count` words at `p`.
std::size_t CountChunkGathered(const std::uint8_t* p, std::size_t count, Counters& counters) {
  std::array<std::uint64_t, ChunkWords> busy;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t word = LoadWord(p + i * WordBytes);
    busy[kept] = word;
    kept += word != 0;
  }
  CountWords(busy.data(), kept, counters);
  return count - kept;
}

void CountChunkDirect(const std::uint8_t* p, std::size_t count, Counters& counters) {
  for (std::size_t i = 0; i < count; ++i) CountWord(LoadWord(p + i * WordBytes), counters);
}

void CountSlice(const std::uint8_t* p, std::size_t size, ByteCounts& counts) {
  Counters counters{};
  std::uint64_t zeroWords = 0;
  int directChunks = 0;
  const std::size_t words = size / WordBytes;
  for (std::size_t at = 0; at < words; at += ChunkWords) {
    const std::size_t count = std::min(ChunkWords, words - at);
    const std::uint8_t* chunk = p + at * WordBytes;
    if (directChunks > 0) {
      CountChunkDirect(chunk, count, counters);
      --directChunks;
      continue;
    }
    const std::size_t empty = CountChunkGathered(chunk, count, counters);
    zeroWords += empty;
    if (empty < WorthGathering) directChunks = ChunksBeforeLookingAgain;
  }
  for (std::size_t i = words * WordBytes; i < size; ++i) ++counters[0][p[i]];

  counts[0] += zeroWords * WordBytes;
  for (int s = 0; s < Symbols; ++s) {
    for (const auto& table : counters) counts[s] += table[s];
  }
}

}  // namespace

ByteCounts CountBytes(ByteView data) {
  ByteCounts counts{};
  for (std::size_t at = 0; at < data.size(); at += SliceBytes) {
    CountSlice(data.data() + at, std::min(SliceBytes, data.size() - at), counts);
  }
  return counts;
}

ByteCounts HalfCounts::Total() const {
  ByteCounts total;
  for (int s = 0; s < Symbols; ++s) total[s] = First[s] + Second[s];
  return total;
}

HalfCounts CountHalves(ByteView data) {
  const std::size_t half = data.size() / 2;
  return {CountBytes(data.first(half)), CountBytes(data.subspan(half))};
}

}  // namespace tavrel::hf
