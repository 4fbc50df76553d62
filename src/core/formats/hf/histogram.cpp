#include "formats/hf/histogram.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

#include "formats/hf/x86_features.h"

#ifdef TAVREL_HF_X86_COPIES
#include <immintrin.h>
#endif

namespace tavrel::hf {
namespace {

// A run of one value bumps the same counter again before its last increment
// has landed; spreading neighbouring bytes over several tables keeps those
// increments apart. Small data gets fewer tables: clearing and adding them up
// would cost more than the waiting.
constexpr int TableCount = 8;
constexpr int SmallDataTableCount = 2;
constexpr std::size_t ManyTablesWorthIt = std::size_t{16} << 10;
constexpr std::size_t WordBytes = 8;
// Counters are 32 bits: a slice this long cannot overflow one.
constexpr std::size_t SliceBytes = std::size_t{1} << 30;

// Sprite data is mostly the empty value 0, often whole words of it. Such words
// are counted in bulk, the rest gathered into a small buffer and counted; where
// the processor can shuffle bytes, the zeros are dropped one by one, and with
// AVX-512 pairs of zeros (below). Where few words are empty, or with AVX-512
// where most bytes are 64 or more, such chunks are counted word by word for a
// while.
constexpr std::size_t ChunkWords = 256;
constexpr std::size_t WorthGathering = ChunkWords / 8;
constexpr int ChunksBeforeLookingAgain = 15;

// Sprite colours are mostly below 64, and a word of such bytes is counted a
// pair at a time: the two bytes' low six bits index a table of pairs, which
// halves the increments. Its tables are worth clearing and adding up only for
// larger data.
constexpr unsigned PairBits = 6;
constexpr std::size_t PairCount = std::size_t{1} << (2 * PairBits);
constexpr std::uint64_t AbovePairValues = 0xC0C0C0C0C0C0C0C0;
constexpr std::uint64_t FirstOfPairs = 0x003F003F003F003F;
constexpr std::uint64_t SecondOfPairs = 0x0FC00FC00FC00FC0;
constexpr std::size_t PairsWorthIt = std::size_t{64} << 10;

template <int Count>
struct ByteCounters {
  std::array<std::array<std::uint32_t, Symbols>, Count> Tables{};
};

// One slot past the pairs pads a list of pair indexes: it is counted, never
// added up.
constexpr std::size_t PaddingPair = PairCount;

struct PairAndByteCounters : ByteCounters<TableCount> {
  std::array<std::array<std::uint32_t, PairCount + 1>, 2> Pairs{};
};

std::uint64_t LoadWord(const std::uint8_t* p) {
  std::uint64_t word;
  std::memcpy(&word, p, WordBytes);
  return word;
}

template <int Count>
[[gnu::always_inline]] inline void CountWord(std::uint64_t word, ByteCounters<Count>& counters) {
  for (int k = 0; k < 8; ++k) ++counters.Tables[k % Count][(word >> (8 * k)) & 0xFF];
}

[[gnu::always_inline]] inline void CountWord(std::uint64_t word, PairAndByteCounters& counters) {
  if ((word & AbovePairValues) != 0) {
    CountWord(word, static_cast<ByteCounters<TableCount>&>(counters));
    return;
  }
  const std::uint64_t pairs = (word & FirstOfPairs) | (word >> 2 & SecondOfPairs);
  ++counters.Pairs[0][pairs & (PairCount - 1)];
  ++counters.Pairs[1][pairs >> 16 & (PairCount - 1)];
  ++counters.Pairs[0][pairs >> 32 & (PairCount - 1)];
  ++counters.Pairs[1][pairs >> 48];
}

template <int Count>
void AddUp(const ByteCounters<Count>& counters, ByteCounts& counts) {
  for (int s = 0; s < Symbols; ++s) {
    for (const auto& table : counters.Tables) counts[s] += table[s];
  }
}

void AddUp(const PairAndByteCounters& counters, ByteCounts& counts) {
  AddUp(static_cast<const ByteCounters<TableCount>&>(counters), counts);
  // Row by row: a row's total goes to its second value once, rather than
  // each of its pairs adding to the same count in turn.
  constexpr std::size_t PairValues = std::size_t{1} << PairBits;
  for (const auto& table : counters.Pairs) {
    for (std::size_t second = 0; second < PairValues; ++second) {
      const std::uint32_t* const row = table.data() + (second << PairBits);
      std::uint64_t rowTotal = 0;
      for (std::size_t first = 0; first < PairValues; ++first) {
        rowTotal += row[first];
        counts[first] += row[first];
      }
      counts[second] += rowTotal;
    }
  }
}

// Returns the number of zero bytes among `count` words at `p`.
template <typename Counters>
std::size_t CountChunkGathered(const std::uint8_t* p, std::size_t count, Counters& counters) {
  std::array<std::uint64_t, ChunkWords> busy;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t word = LoadWord(p + i * WordBytes);
    busy[kept] = word;
    kept += word != 0;
  }
  for (std::size_t i = 0; i < kept; ++i) CountWord(busy[i], counters);
  return (count - kept) * WordBytes;
}

#ifdef TAVREL_HF_X86_COPIES
constexpr std::size_t VectorBytes = 16;
constexpr std::size_t HalfVectorBytes = 8;
constexpr std::uint8_t Dropped = 0x80;  // a shuffle index that yields 0

// For each set of kept bytes among 8 (a bit each), the shuffle that moves
// them to the front in their order.
constexpr std::array<std::uint64_t, 256> MakeGatherShuffles() {
  std::array<std::uint64_t, 256> shuffles{};
  for (unsigned kept = 0; kept < 256; ++kept) {
    std::uint64_t shuffle = 0;
    unsigned to = 0;
    for (unsigned from = 0; from < 8; ++from) {
      if ((kept >> from & 1) != 0) shuffle |= std::uint64_t{from} << (8 * to++);
    }
    for (; to < 8; ++to) shuffle |= std::uint64_t{Dropped} << (8 * to);
    shuffles[kept] = shuffle;
  }
  return shuffles;
}
constexpr std::array<std::uint64_t, 256> GatherShuffles = MakeGatherShuffles();

HF_SSSE3_TARGET std::uint8_t* GatherHalf(__m128i half, unsigned kept, std::uint8_t* out) {
  const __m128i shuffle = _mm_cvtsi64_si128(static_cast<long long>(GatherShuffles[kept]));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(half, shuffle));
  return out + std::popcount(kept);
}

// Returns the number of zero bytes among `count` words at `p`.
template <typename Counters>
HF_SSSE3_TARGET std::size_t CountChunkWithoutZeros(const std::uint8_t* p, std::size_t count,
                                                   Counters& counters) {
  const std::size_t bytes = count * WordBytes;
  std::array<std::uint8_t, ChunkWords * WordBytes + HalfVectorBytes> kept;
  std::uint8_t* end = kept.data();
  std::size_t at = 0;
  for (; at + VectorBytes <= bytes; at += VectorBytes) {
    const __m128i vector = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    const unsigned zero =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(vector, _mm_setzero_si128())));
    end = GatherHalf(vector, ~zero & 0xFF, end);
    end = GatherHalf(_mm_srli_si128(vector, HalfVectorBytes), ~zero >> 8 & 0xFF, end);
  }
  for (; at < bytes; ++at) {
    *end = p[at];
    end += p[at] != 0;
  }
  const std::size_t keptBytes = static_cast<std::size_t>(end - kept.data());
  const std::size_t keptWords = keptBytes / WordBytes;
  for (std::size_t i = 0; i < keptWords; ++i) {
    CountWord(LoadWord(kept.data() + i * WordBytes), counters);
  }
  for (std::size_t i = keptWords * WordBytes; i < keptBytes; ++i) ++counters.Tables[0][kept[i]];
  return bytes - keptBytes;
}

// With AVX-512, a chunk goes 64 bytes at a time as 32 pairs, none tested on
// its own: a pair of zeros is only counted, a pair of values below 64 becomes
// its index in the pair tables, and any other pair's two bytes are kept for
// the byte tables. Indexes and bytes are packed into lists, then counted.
constexpr std::size_t WideVectorBytes = 64;
constexpr std::size_t PairsPerWideVector = WideVectorBytes / 2;
constexpr std::size_t MostWideVectors = ChunkWords * WordBytes / WideVectorBytes;

struct ChunkTally {
  std::size_t Zeros = 0;   // bytes
  std::size_t Others = 0;  // bytes counted one by one
};

HF_AVX512_VBMI2_TARGET ChunkTally CountChunkInPairs(const std::uint8_t* p, std::size_t count,
                                                    PairAndByteCounters& counters) {
  std::array<std::uint16_t, (MostWideVectors + 1) * PairsPerWideVector> pairs;
  std::array<std::uint8_t, (MostWideVectors + 1) * WideVectorBytes> others;
  // A pair's index is its first byte plus 64 times its second.
  const __m512i weights = _mm512_set1_epi16(1 | 64 << 8);
  const __m512i abovePairValues = _mm512_set1_epi64(static_cast<long long>(AbovePairValues));
  const std::size_t vectors = count * WordBytes / WideVectorBytes;
  std::size_t pairCount = 0;
  std::size_t otherCount = 0;
  std::size_t zeroPairs = 0;
  for (std::size_t v = 0; v < vectors; ++v) {
    const __m512i bytes = _mm512_loadu_si512(p + v * WideVectorBytes);
    const __mmask32 zero = _mm512_testn_epi16_mask(bytes, bytes);
    const __mmask32 other = _mm512_test_epi16_mask(bytes, abovePairValues);
    const __mmask32 kept = ~(zero | other);
    const __m512i indexes = _mm512_maddubs_epi16(bytes, weights);
    _mm512_storeu_si512(pairs.data() + pairCount, _mm512_maskz_compress_epi16(kept, indexes));
    pairCount += static_cast<std::size_t>(std::popcount(kept));
    const __mmask64 otherBytes = _mm512_movepi8_mask(_mm512_movm_epi16(other));
    _mm512_storeu_si512(others.data() + otherCount, _mm512_maskz_compress_epi8(otherBytes, bytes));
    otherCount += static_cast<std::size_t>(std::popcount(otherBytes));
    zeroPairs += static_cast<std::size_t>(std::popcount(zero));
  }
  if (pairCount % 2 != 0) pairs[pairCount++] = PaddingPair;
  for (std::size_t i = 0; i < pairCount; i += 2) {
    ++counters.Pairs[0][pairs[i]];
    ++counters.Pairs[1][pairs[i + 1]];
  }
  std::size_t i = 0;
  for (; i + TableCount <= otherCount; i += TableCount) {
    for (int t = 0; t < TableCount; ++t) ++counters.Tables[t][others[i + t]];
  }
  for (; i < otherCount; ++i) ++counters.Tables[0][others[i]];
  for (std::size_t w = vectors * WideVectorBytes / WordBytes; w < count; ++w) {
    CountWord(LoadWord(p + w * WordBytes), counters);
  }
  return {2 * zeroPairs, otherCount};
}
#endif

template <typename Counters>
void CountChunkDirect(const std::uint8_t* p, std::size_t count, Counters& counters) {
  for (std::size_t i = 0; i < count; ++i) CountWord(LoadWord(p + i * WordBytes), counters);
}

template <typename Counters>
void CountSlice(const std::uint8_t* p, std::size_t size, ByteCounts& counts) {
  Counters counters;
  std::uint64_t zeroBytes = 0;
  int directChunks = 0;
#ifdef TAVREL_HF_X86_COPIES
  const bool dropZeroBytes = HasSsse3();
  const bool inPairs = std::is_same_v<Counters, PairAndByteCounters> && HasAvx512Vbmi2();
#endif
  const std::size_t words = size / WordBytes;
  for (std::size_t at = 0; at < words; at += ChunkWords) {
    const std::size_t count = std::min(ChunkWords, words - at);
    const std::uint8_t* chunk = p + at * WordBytes;
    if (directChunks > 0) {
      CountChunkDirect(chunk, count, counters);
      --directChunks;
      continue;
    }
#ifdef TAVREL_HF_X86_COPIES
    if constexpr (std::is_same_v<Counters, PairAndByteCounters>) {
      if (inPairs) {
        const ChunkTally tally = CountChunkInPairs(chunk, count, counters);
        zeroBytes += tally.Zeros;
        // Data of mostly large values counts faster word by word.
        if (tally.Others > count * WordBytes / 2) directChunks = ChunksBeforeLookingAgain;
        continue;
      }
    }
    const std::size_t zeros = dropZeroBytes ? CountChunkWithoutZeros(chunk, count, counters)
                                            : CountChunkGathered(chunk, count, counters);
#else
    const std::size_t zeros = CountChunkGathered(chunk, count, counters);
#endif
    zeroBytes += zeros;
    if (zeros < WorthGathering * WordBytes) directChunks = ChunksBeforeLookingAgain;
  }
  for (std::size_t i = words * WordBytes; i < size; ++i) ++counters.Tables[0][p[i]];

  counts[0] += zeroBytes;
  AddUp(counters, counts);
}

}  // namespace

ByteCounts CountBytes(ByteView data) {
  ByteCounts counts{};
  for (std::size_t at = 0; at < data.size(); at += SliceBytes) {
    const std::size_t size = std::min(SliceBytes, data.size() - at);
    if (size >= PairsWorthIt) {
      CountSlice<PairAndByteCounters>(data.data() + at, size, counts);
    } else if (size >= ManyTablesWorthIt) {
      CountSlice<ByteCounters<TableCount>>(data.data() + at, size, counts);
    } else {
      CountSlice<ByteCounters<SmallDataTableCount>>(data.data() + at, size, counts);
    }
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
