#include <array>
#include <cstdint>

#include "hf_block.h"
#include "little_endian.h"

namespace tavrel {
namespace {

constexpr int Symbols = 256;

// Reads MSB first from a bit section and never past the bits it was given.
class BitReader {
 public:
  BitReader(const std::uint8_t* bytes, std::int64_t bitCount) : bytes_(bytes), left_(bitCount) {}

  // -1 once the section's bits are used up.
  int Next() {
    if (left_ <= 0) return -1;
    --left_;
    const int bit = (bytes_[position_ >> 3] >> (7 - (position_ & 7))) & 1;
    ++position_;
    return bit;
  }

 private:
  const std::uint8_t* bytes_;
  std::int64_t left_;
  std::size_t position_ = 0;
};

// The code tree as the block's codes describe it. A code that runs through
// another code's leaf is followed, not refused: decoding stops at the first
// leaf on its way, as the original reader did.
struct CodeTree {
  static constexpr int NoChild = 0;  // the root is never anybody's child
  std::array<std::array<std::int16_t, 2>, hf::MaxNodes> Child{};
  std::array<std::uint8_t, hf::MaxNodes> Symbol{};
  std::array<bool, hf::MaxNodes> Leaf{};
};

HfStatus ReadHuffTree(const std::uint8_t* lengths, BitReader codeSection, CodeTree& tree) {
  int nextFree = 1;
  for (int s = 0; s < Symbols; ++s) {
    int node = 0;
    for (int k = 0; k < lengths[s]; ++k) {
      const int bit = codeSection.Next();
      if (bit < 0) return HfStatus::Truncated;
      if (tree.Child[node][bit] == CodeTree::NoChild) {
        if (nextFree >= static_cast<int>(hf::MaxNodes)) return HfStatus::BadCodeLengths;
        tree.Child[node][bit] = static_cast<std::int16_t>(nextFree++);
      }
      node = tree.Child[node][bit];
    }
    if (lengths[s] != 0) {
      tree.Leaf[node] = true;
      tree.Symbol[node] = static_cast<std::uint8_t>(s);
    }
  }
  return HfStatus::Ok;
}

}  // namespace

std::optional<HfHeader> ReadHfHeader(ByteView block) {
  if (block.size() < hf::HeaderSize) return std::nullopt;
  HfHeader header;
  header.BlockSize = LoadI32(&block[hf::BlockSizeOffset]);
  header.DataSize = LoadI32(&block[hf::DataSizeOffset]);
  header.Magic = LoadU32(&block[hf::MagicOffset]);
  header.PayloadBits = LoadI32(&block[hf::PayloadBitsOffset]);
  return header;
}

HfStatus HuffDecode(ByteView block, Bytes& data) {
  data.clear();
  const std::optional<HfHeader> header = ReadHfHeader(block);
  if (!header) return HfStatus::Truncated;
  if (header->DataSize < 0 || header->PayloadBits < 0 || header->BlockSize < 0) {
    return HfStatus::BadHeader;
  }
  // Every byte takes at least one bit, so a larger count cannot be in the payload.
  if (header->DataSize > header->PayloadBits) return HfStatus::BadHeader;

  const std::int64_t payloadBytes = (std::int64_t{header->PayloadBits} - 1) / 8 + 1;
  const std::int64_t codeBytes =
      std::int64_t{header->BlockSize} - payloadBytes - static_cast<std::int64_t>(hf::TablesEnd);
  if (codeBytes < 0) return HfStatus::BadHeader;
  if (static_cast<std::uint64_t>(header->BlockSize) > block.size()) return HfStatus::Truncated;

  const std::uint8_t* const lengths = block.data() + hf::HeaderSize;
  const std::uint8_t* const codes = block.data() + hf::TablesEnd;
  const std::uint8_t* const payload = codes + codeBytes;

  CodeTree tree;
  if (const HfStatus status = ReadHuffTree(lengths, BitReader(codes, codeBytes * 8), tree);
      status != HfStatus::Ok) {
    return status;
  }

  Bytes out(static_cast<std::size_t>(header->DataSize));
  BitReader bits(payload, header->PayloadBits);
  for (std::uint8_t& byte : out) {
    int node = 0;
    do {
      const int bit = bits.Next();
      if (bit < 0) return HfStatus::Truncated;
      node = tree.Child[node][bit];
      if (node == CodeTree::NoChild) return HfStatus::MissingBranch;
    } while (!tree.Leaf[node]);
    byte = tree.Symbol[node];
  }
  data = std::move(out);
  return HfStatus::Ok;
}

}  // namespace tavrel
