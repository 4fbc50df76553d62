#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "formats/hf/bit_reader.h"
#include "formats/hf/bit_writer.h"
#include "io/files.h"

namespace tavrel::hf {
namespace {

using BitString = std::vector<std::uint8_t>;  // one 0 or 1 per bit

BitString RandomBits(std::mt19937& random, std::size_t count) {
  BitString bits(count);
  for (auto& bit : bits) bit = static_cast<std::uint8_t>(random() & 1);
  return bits;
}

Code CodeOf(const BitString& bits, std::size_t from, unsigned length) {
  Code code;
  code.Length = length;
  for (unsigned k = 0; k < length; ++k) {
    code.Words[k / 64] |= std::uint64_t{bits[from + k]} << (63 - k % 64);
  }
  return code;
}

std::uint8_t BitAt(const Bytes& bytes, std::size_t position) {
  return bytes[position / 8] >> (7 - position % 8) & 1;
}

// Codes of every length up to the longest a block allows, and words added in
// groups, come out as the same bits in the same order, with a zero tail.
TEST(BitWriterTest, WritesEveryBitInOrder) {
  std::mt19937 random(11);
  const BitString bits = RandomBits(random, 40000);
  Bytes out(bits.size() / 8 + 1 + WordSlack, 0xEE);
  BitWriter writer(out.data(), out.size());
  std::size_t at = 0;
  while (at < bits.size() - 2 * MaxCodeLength) {
    if (random() % 2) {
      const unsigned length = 1 + static_cast<unsigned>(random() % MaxCodeLength);
      writer.Put(CodeOf(bits, at, length));
      at += length;
    } else {
      // A group of short codes sharing one flush, as the payload writer adds them.
      for (int k = 0; k < 4; ++k) {
        const unsigned length = 1 + static_cast<unsigned>(random() % 14);
        writer.Add(CodeOf(bits, at, length).Words[0], length);
        at += length;
      }
      writer.Flush();
    }
  }
  EXPECT_EQ(writer.BitsWritten(), at);
  const std::size_t written = writer.Finish();
  ASSERT_EQ(written, (at + 7) / 8);
  for (std::size_t k = 0; k < at; ++k) ASSERT_EQ(BitAt(out, k), bits[k]) << k;
  for (std::size_t k = at; k < written * 8; ++k) EXPECT_EQ(BitAt(out, k), 0) << k;
}

// Whatever the mix of refills and skips, the reader gives the section's bits
// in order and zeros after them, and says when more were taken than it holds.
TEST(BitReaderTest, GivesTheSectionsBitsThenZeros) {
  std::mt19937 random(5);
  for (std::size_t size : {0, 1, 7, 8, 9, 15, 64, 1000}) {
    Bytes bytes(size);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
    const std::uint64_t bitCount = size * 8 - (size > 0 ? random() % 8 : 0);
    BitReader reader({bytes.data(), bytes.size(), bitCount});
    std::uint64_t position = 0;
    while (position < size * 8 + 200) {
      reader.Refill();
      ASSERT_GE(reader.Available(), BitReader::MinWindow);
      const unsigned count = 1 + static_cast<unsigned>(random() % BitReader::MinWindow);
      const std::uint64_t seen = reader.Look(count);
      for (unsigned k = 0; k < count; ++k) {
        const std::uint64_t at = position + k;
        const unsigned expected = at < size * 8 ? BitAt(bytes, at) : 0;
        ASSERT_EQ(seen >> (count - 1 - k) & 1, expected) << "size " << size << " bit " << at;
      }
      reader.Skip(count);
      position += count;
      ASSERT_EQ(reader.Position(), position);
      ASSERT_EQ(reader.Overrun(), position > bitCount);
    }
  }
}

// Single bits, as the tree is read, through word refills and then byte by
// byte near the end.
TEST(BitReaderTest, TakesSingleBitsAcrossRefills) {
  const Bytes bytes = {0xA5, 0x0F, 0x81, 0x00, 0xFF, 0x3C, 0x96, 0x69, 0x01, 0x80, 0xC3};
  const std::uint64_t bitCount = bytes.size() * 8 - 4;
  BitReader reader({bytes.data(), bytes.size(), bitCount});
  for (std::uint64_t at = 0; at < bytes.size() * 8 + 16; ++at) {
    const unsigned expected = at < bytes.size() * 8 ? BitAt(bytes, at) : 0;
    ASSERT_EQ(reader.TakeBit(), expected) << at;
    ASSERT_EQ(reader.Overrun(), at + 1 > bitCount) << at;
  }
}

}  // namespace
}  // namespace tavrel::hf
