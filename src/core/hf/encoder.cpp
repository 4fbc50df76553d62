#include <array>
#include <cstdint>
#include <limits>

#include "bit_writer.h"
#include "hf_block.h"
#include "little_endian.h"

namespace tavrel {
namespace {

constexpr int Symbols = 256;
constexpr int MaxCodeLength = 255;
constexpr std::int64_t Int32Max = std::numeric_limits<std::int32_t>::max();

// A code, root first: bit k of the code is bit (63 - k % 64) of Words[k / 64].
struct Code {
  unsigned Length = 0;
  std::array<std::uint64_t, (MaxCodeLength + 63) / 64> Words{};
};

using CodeTable = std::array<Code, Symbols>;

// The code depends on every tie: each pick is the lightest parentless node
// with a non-zero weight, the lowest number winning among equals, so byte
// values beat internal nodes and older internal nodes beat newer ones. A
// plain scan keeps that order obviously right; it runs over at most 511 nodes.
CodeTable BuildHuffCodes(const std::array<std::uint64_t, Symbols>& counts, int& distinct) {
  // Entry Sentinel weighs more than any node and starts every search.
  constexpr int Sentinel = 2 * Symbols;
  std::array<std::uint64_t, Sentinel + 1> weight{};
  std::array<int, Sentinel + 1> parent{};
  std::array<std::uint8_t, Sentinel + 1> branch{};
  weight[Sentinel] = std::numeric_limits<std::uint64_t>::max();

  distinct = 0;
  for (int s = 0; s < Symbols; ++s) {
    weight[s] = counts[s];
    if (counts[s] != 0) ++distinct;
  }

  for (int node = Symbols; node < distinct + Symbols - 1; ++node) {
    for (std::uint8_t pick = 0; pick < 2; ++pick) {
      int best = Sentinel;
      for (int j = 0; j < node; ++j) {
        if (parent[j] == 0 && weight[j] != 0 && weight[j] < weight[best]) best = j;
      }
      parent[best] = node;
      branch[best] = pick;
      weight[node] += weight[best];
    }
  }

  CodeTable codes;
  for (int s = 0; s < Symbols; ++s) {
    // Walking up from the leaf yields the code leaf first; collect, then reverse.
    std::array<std::uint8_t, MaxCodeLength> leafFirst{};
    unsigned length = 0;
    for (int node = s; parent[node] != 0; node = parent[node]) leafFirst[length++] = branch[node];
    Code& code = codes[s];
    code.Length = length;
    for (unsigned k = 0; k < length; ++k) {
      if (leafFirst[length - 1 - k]) code.Words[k / 64] |= std::uint64_t{1} << (63 - k % 64);
    }
  }
  return codes;
}

// Codes go out in pieces of at most 32 bits; nearly every code is one piece.
void PutCode(BitWriter& writer, const Code& code) {
  for (unsigned done = 0; done < code.Length; done += 32) {
    const unsigned take = code.Length - done < 32 ? code.Length - done : 32;
    const unsigned shift = 64 - done % 64 - take;
    const std::uint64_t mask = (std::uint64_t{1} << take) - 1;
    writer.Put(static_cast<std::uint32_t>((code.Words[done / 64] >> shift) & mask), take);
  }
}

// Bytes taken by a bit section, by the block's own rule: (bits - 1) / 8 + 1.
std::int64_t SectionBytes(std::int64_t bits) { return (bits - 1) / 8 + 1; }

}  // namespace

HfStatus HuffEncode(ByteView data, Bytes& block) {
  if (data.size() > static_cast<std::size_t>(Int32Max)) return HfStatus::TooLarge;

  std::array<std::uint64_t, Symbols> counts{};
  for (const std::uint8_t byte : data) ++counts[byte];

  int distinct = 0;
  const CodeTable codes = BuildHuffCodes(counts, distinct);
  if (distinct < 2) return HfStatus::NoCode;

  std::int64_t codeBits = 0;
  std::int64_t payloadBits = 0;
  for (int s = 0; s < Symbols; ++s) {
    codeBits += codes[s].Length;
    payloadBits += static_cast<std::int64_t>(counts[s]) * codes[s].Length;
  }
  if (payloadBits > Int32Max) return HfStatus::TooLarge;
  const std::int64_t codeBytes = SectionBytes(codeBits);
  const std::int64_t payloadBytes = SectionBytes(payloadBits);
  const std::int64_t blockSize = static_cast<std::int64_t>(hf::TablesEnd) + codeBytes + payloadBytes;
  if (blockSize > Int32Max) return HfStatus::TooLarge;

  const std::size_t start = block.size();
  block.resize(start + static_cast<std::size_t>(blockSize), 0);
  std::uint8_t* const out = block.data() + start;

  StoreI32(out + hf::BlockSizeOffset, static_cast<std::int32_t>(blockSize));
  StoreI32(out + hf::DataSizeOffset, static_cast<std::int32_t>(data.size()));
  StoreU32(out + hf::MagicOffset, hf::Magic);
  StoreI32(out + hf::PayloadBitsOffset, static_cast<std::int32_t>(payloadBits));
  StoreI32(out + hf::DataSizeCopyOffset, static_cast<std::int32_t>(data.size()));
  for (int s = 0; s < Symbols; ++s) {
    out[hf::HeaderSize + s] = static_cast<std::uint8_t>(codes[s].Length);
  }

  BitWriter codeSection(out + hf::TablesEnd);
  for (const Code& code : codes) PutCode(codeSection, code);
  codeSection.Flush();

  BitWriter payload(out + hf::TablesEnd + codeBytes);
  for (const std::uint8_t byte : data) PutCode(payload, codes[byte]);
  payload.Flush();
  return HfStatus::Ok;
}

}  // namespace tavrel
