#include "hf/payload_writer.h"

#include <memory>

namespace tavrel::hf {
namespace {

// A group of codes goes into the accumulator together and leaves it with one
// store. Groups are sized so that a group of typical codes fits; one holding a
// longer code goes out code by code instead.
constexpr unsigned GroupBits = 56;  // what a flushed accumulator always has room for
constexpr int MaxSymbolGroup = 8;
constexpr int MaxPairGroup = 4;
// Longer codes than the typical length are this rare at most (1 in 2^10).
constexpr unsigned RareShift = 10;
// Coding two bytes per lookup pays for filling a table of byte pairs only on
// larger data.
constexpr std::size_t PairTableWorthIt = std::size_t{64} << 10;
constexpr std::size_t PairEntries = std::size_t{1} << 16;

// The first 64 bits of each code, left-aligned, and its length.
struct SymbolTable {
  std::array<std::uint64_t, Symbols> Bits{};
  std::array<std::uint32_t, Symbols> Length{};

  explicit SymbolTable(const CodeBook& book) {
    for (int s = 0; s < Symbols; ++s) {
      Bits[s] = book.Codes[s].Words[0];
      Length[s] = book.Codes[s].Length;
    }
  }
};

// The codes of two bytes in a row, indexed by the pair as a little-endian
// 16-bit word. Only pairs of byte values that occur are filled in, as no other
// pair is ever looked up. A length is capped at 255, which is too long for
// any group anyway.
struct PairTable {
  std::unique_ptr<std::uint64_t[]> Bits{new std::uint64_t[PairEntries]};
  std::unique_ptr<std::uint8_t[]> Length{new std::uint8_t[PairEntries]};

  PairTable(const SymbolTable& codes, const ByteCounts& counts) {
    for (unsigned first = 0; first < Symbols; ++first) {
      if (counts[first] == 0) continue;
      const unsigned firstLength = codes.Length[first];
      for (unsigned second = 0; second < Symbols; ++second) {
        if (counts[second] == 0) continue;
        const unsigned pair = second << 8 | first;
        const std::uint64_t secondBits = firstLength < 64 ? codes.Bits[second] >> firstLength : 0;
        Bits[pair] = codes.Bits[first] | secondBits;
        Length[pair] =
            static_cast<std::uint8_t>(std::min(255u, firstLength + codes.Length[second]));
      }
    }
  }
};

// The length that all but a rare few of the data's codes stay within.
unsigned TypicalLength(const ByteCounts& counts, const CodeBook& book, std::uint64_t total) {
  std::array<std::uint64_t, MaxCodeLength + 1> byLength{};
  for (int s = 0; s < Symbols; ++s) byLength[book.Codes[s].Length] += counts[s];
  std::uint64_t longer = total;
  for (unsigned length = 0; length <= MaxCodeLength; ++length) {
    longer -= byLength[length];
    if (longer <= total >> RareShift) return std::max(length, 1u);
  }
  return MaxCodeLength;
}

void PutEach(const std::uint8_t* bytes, std::size_t count, const CodeBook& book,
             BitWriter& writer) {
  for (std::size_t i = 0; i < count; ++i) writer.Put(book.Codes[bytes[i]]);
}

// The writers below work on a local copy of the BitWriter: its state can then
// stay in registers, as no store through the output can touch it.
template <int Group>
void WriteBySymbol(ByteView data, const CodeBook& book, BitWriter& sectionWriter) {
  BitWriter writer = sectionWriter;
  const SymbolTable codes(book);
  const std::uint8_t* in = data.data();
  const std::uint8_t* const groupsEnd = in + data.size() / Group * Group;
  for (; in != groupsEnd; in += Group) {
    unsigned total = 0;
    for (int k = 0; k < Group; ++k) total += codes.Length[in[k]];
    if (writer.Pending() + total < 64) {
      for (int k = 0; k < Group; ++k) writer.Add(codes.Bits[in[k]], codes.Length[in[k]]);
      writer.Flush();
    } else {
      PutEach(in, Group, book, writer);
    }
  }
  PutEach(in, static_cast<std::size_t>(data.data() + data.size() - in), book, writer);
  sectionWriter = writer;
}

unsigned LoadPair(const std::uint8_t* p) { return p[0] | static_cast<unsigned>(p[1]) << 8; }

template <int Group>
void WriteByPair(ByteView data, const ByteCounts& counts, const CodeBook& book,
                 BitWriter& sectionWriter) {
  BitWriter writer = sectionWriter;
  const PairTable pairs(SymbolTable(book), counts);
  constexpr int GroupBytes = 2 * Group;
  const std::uint8_t* in = data.data();
  const std::uint8_t* const groupsEnd = in + data.size() / GroupBytes * GroupBytes;
  for (; in != groupsEnd; in += GroupBytes) {
    unsigned total = 0;
    for (int k = 0; k < Group; ++k) total += pairs.Length[LoadPair(in + 2 * k)];
    if (writer.Pending() + total < 64) {
      for (int k = 0; k < Group; ++k) {
        const unsigned pair = LoadPair(in + 2 * k);
        writer.Add(pairs.Bits[pair], pairs.Length[pair]);
      }
      writer.Flush();
    } else {
      PutEach(in, GroupBytes, book, writer);
    }
  }
  PutEach(in, static_cast<std::size_t>(data.data() + data.size() - in), book, writer);
  sectionWriter = writer;
}

template <int... Groups>
void WriteBySymbolGroups(int group, ByteView data, const CodeBook& book, BitWriter& writer,
                         std::integer_sequence<int, Groups...>) {
  ((group == Groups + 1 ? WriteBySymbol<Groups + 1>(data, book, writer) : void()), ...);
}

template <int... Groups>
void WriteByPairGroups(int group, ByteView data, const ByteCounts& counts, const CodeBook& book,
                       BitWriter& writer, std::integer_sequence<int, Groups...>) {
  ((group == Groups + 1 ? WriteByPair<Groups + 1>(data, counts, book, writer) : void()), ...);
}

}  // namespace

void WritePayload(ByteView data, const ByteCounts& counts, const CodeBook& book,
                  BitWriter& writer) {
  const unsigned typical = TypicalLength(counts, book, data.size());
  if (data.size() >= PairTableWorthIt) {
    const int group = std::clamp(static_cast<int>(GroupBits / (2 * typical)), 1, MaxPairGroup);
    WriteByPairGroups(group, data, counts, book, writer,
                      std::make_integer_sequence<int, MaxPairGroup>());
  } else {
    const int group = std::clamp(static_cast<int>(GroupBits / typical), 1, MaxSymbolGroup);
    WriteBySymbolGroups(group, data, book, writer,
                        std::make_integer_sequence<int, MaxSymbolGroup>());
  }
}

}  // namespace tavrel::hf
