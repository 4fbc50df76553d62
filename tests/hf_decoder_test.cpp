// The table-driven decoder against the tree walk it replaced: the same bytes
// from every block the writer makes, the same verdict on every other block.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "hf/block_writer.h"
#include "hf/histogram.h"
#include "hf/tree_walk_decoder.h"
#include "hf_block.h"
#include "little_endian.h"

namespace tavrel {
namespace {

Bytes Encode(const Bytes& data) {
  Bytes block;
  EXPECT_EQ(HuffEncode(data, block), HfStatus::Ok);
  return block;
}

HfStatus ExpectSameVerdict(const Bytes& block, const char* what) {
  Bytes fast = {1, 2, 3};
  Bytes walked = {4, 5};
  const HfStatus fastStatus = HuffDecode(block, fast);
  const HfStatus walkedStatus = hf::HuffDecodeByTreeWalk(block, walked);
  EXPECT_EQ(fastStatus, walkedStatus) << what;
  EXPECT_TRUE(fast == walked) << what;
  return walkedStatus;
}

// Bytes k with probability about (1 - q) q^k: q near 0 gives one value and
// one-bit codes, q near 1 all values and long codes.
Bytes Geometric(std::mt19937& random, std::size_t size, double q) {
  std::geometric_distribution<int> geometric(1 - q);
  Bytes data(size);
  for (auto& byte : data) byte = static_cast<std::uint8_t>(std::min(geometric(random), 255));
  return data;
}

// Counts in Fibonacci proportions give the deepest tree for their total.
Bytes Fibonacci(std::mt19937& random, int values) {
  Bytes data;
  std::uint64_t a = 1, b = 1;
  for (int symbol = 0; symbol < values; ++symbol) {
    data.insert(data.end(), a, static_cast<std::uint8_t>(symbol * 11 + 5));
    const std::uint64_t next = a + b;
    a = b;
    b = next;
  }
  std::shuffle(data.begin(), data.end(), random);
  return data;
}

std::vector<Bytes> VariedData() {
  std::mt19937 random(2024);
  std::vector<Bytes> samples;
  for (double q : {0.05, 0.3, 0.6, 0.9, 0.99}) {
    for (std::size_t size : {2, 3, 31, 100, 1000, 5000, 70000, 300000}) {
      samples.push_back(Geometric(random, size, q));
    }
  }
  samples.push_back(Fibonacci(random, 20));
  samples.push_back(Fibonacci(random, 28));  // codes of 27 bits, past the tables
  // Runs of one value, as sprites have, with now and then a rare one.
  Bytes runs(400000);
  for (std::size_t at = 0; at < runs.size();) {
    const std::uint8_t value = random() % 50 == 0 ? static_cast<std::uint8_t>(random()) : 0;
    const std::size_t run = 1 + random() % 40;
    for (std::size_t k = 0; k < run && at < runs.size(); ++k) runs[at++] = value;
  }
  samples.push_back(runs);
  return samples;
}

TEST(HuffDecodeTest, GivesBackWhatTheWriterPacked) {
  for (const Bytes& data : VariedData()) {
    if (hf::BuildHuffCodes(hf::CountBytes(data)).Distinct < 2) continue;
    const Bytes block = Encode(data);
    Bytes decoded;
    ASSERT_EQ(HuffDecode(block, decoded), HfStatus::Ok) << data.size();
    ASSERT_TRUE(decoded == data) << data.size();
  }
}

// A complete code the writer's counts could never give: lengths 1 to 255,
// symbol k being k zeros and a one, and 255 the 255 zeros.
hf::CodeBook Caterpillar() {
  hf::CodeBook book;
  book.Distinct = hf::Symbols;
  for (unsigned s = 0; s < hf::Symbols; ++s) {
    hf::Code& code = book.Codes[s];
    code.Length = std::min(s + 1, hf::MaxCodeLength);
    if (s < hf::MaxCodeLength) code.Words[s / 64] = std::uint64_t{1} << (63 - s % 64);
  }
  return book;
}

std::uint8_t BitAt(const std::uint8_t* bytes, std::size_t position) {
  return bytes[position / 8] >> (7 - position % 8) & 1;
}

// Codes up to 255 bits go through the writer's and the decoder's slow paths,
// amid short ones in the fast groups, both for single codes and pairs.
TEST(HuffDecodeTest, CodesUpToTheLongestABlockHolds) {
  std::mt19937 random(99);
  for (std::size_t size : {3000, 100000}) {
    Bytes data = Geometric(random, size, 0.5);
    for (int k = 0; k < 64; ++k) data[random() % size] = static_cast<std::uint8_t>(255 - k);
    const hf::CodeBook book = Caterpillar();
    hf::BlockWriter writer(1);
    writer.Count(0, data);
    ASSERT_EQ(writer.Plan(book), HfStatus::Ok);
    const ByteView pieces[] = {data};
    Bytes block;
    ASSERT_TRUE(writer.Write(pieces, block));

    const std::int32_t payloadBits = LoadI32(&block[hf::PayloadBitsOffset]);
    const std::uint8_t* payload = block.data() + block.size() - hf::SectionBytes(payloadBits);
    std::size_t at = 0;
    for (const std::uint8_t byte : data) {
      const unsigned length = book.Codes[byte].Length;
      for (unsigned k = 0; k < length; ++k) {
        const unsigned expected = byte < hf::MaxCodeLength && k == byte;
        ASSERT_EQ(BitAt(payload, at++), expected);
      }
    }
    ASSERT_EQ(at, static_cast<std::size_t>(payloadBits));

    Bytes decoded;
    ASSERT_EQ(HuffDecode(block, decoded), HfStatus::Ok);
    ASSERT_TRUE(decoded == data);
  }
}

// Damage anywhere: the header's fields, the lengths, the codes, the payload.
TEST(HuffDecodeTest, DamagedBlocksGetTheTreeWalksVerdict) {
  std::mt19937 random(31);
  for (const Bytes& data : VariedData()) {
    if (data.size() > 5000 || hf::BuildHuffCodes(hf::CountBytes(data)).Distinct < 2) continue;
    const Bytes block = Encode(data);
    for (int trial = 0; trial < 60; ++trial) {
      Bytes damaged = block;
      const int flips = 1 + trial % 3;
      for (int k = 0; k < flips; ++k) {
        damaged[random() % damaged.size()] ^= static_cast<std::uint8_t>(1u << random() % 8);
      }
      if (trial % 5 == 0) damaged.resize(random() % damaged.size());
      ExpectSameVerdict(damaged, "damaged");
    }
  }
}

// Long payloads are decoded from several places at once; damage there must not
// change a byte either.
TEST(HuffDecodeTest, DamagedLongPayloadsGetTheTreeWalksVerdict) {
  std::mt19937 random(41);
  const Bytes data = Geometric(random, 400000, 0.6);
  const Bytes block = Encode(data);
  for (int trial = 0; trial < 12; ++trial) {
    Bytes damaged = block;
    for (int k = 0; k < 1 + trial; ++k) {
      const std::size_t at = hf::TablesEnd + 64 + random() % (damaged.size() - hf::TablesEnd - 64);
      damaged[at] ^= static_cast<std::uint8_t>(1u << random() % 8);
    }
    if (trial % 3 == 0)
      StoreI32(&damaged[hf::PayloadBitsOffset], LoadI32(&damaged[hf::PayloadBitsOffset]) - 9);
    ExpectSameVerdict(damaged, "damaged long payload");
  }
}

// Lengths and code bits drawn at random make trees with missing branches,
// codes running through leaves and codes longer than the tables.
TEST(HuffDecodeTest, ArbitraryTreesGetTheTreeWalksVerdict) {
  std::mt19937 random(77);
  std::map<HfStatus, int> verdicts;
  for (int trial = 0; trial < 3000; ++trial) {
    Bytes block(hf::TablesEnd, 0);
    const int values = 1 + static_cast<int>(random() % 40);
    const unsigned longest = 1 + static_cast<unsigned>(random() % (trial % 2 ? 12 : 40));
    for (int k = 0; k < values; ++k) {
      block[hf::HeaderSize + random() % hf::Symbols] =
          static_cast<std::uint8_t>(1 + random() % longest);
    }
    std::size_t codeBits = 0;
    for (std::size_t s = 0; s < hf::LengthTableSize; ++s) codeBits += block[hf::HeaderSize + s];
    const std::size_t codeBytes = hf::SectionBytes(static_cast<std::int64_t>(codeBits));
    const std::int32_t payloadBits = static_cast<std::int32_t>(random() % 3000);
    const std::size_t payloadBytes = hf::SectionBytes(payloadBits);
    for (std::size_t k = 0; k < codeBytes + payloadBytes; ++k) {
      block.push_back(static_cast<std::uint8_t>(random()));
    }
    StoreI32(&block[hf::BlockSizeOffset], static_cast<std::int32_t>(block.size()));
    StoreI32(&block[hf::DataSizeOffset], static_cast<std::int32_t>(random() % (payloadBits + 1)));
    StoreI32(&block[hf::PayloadBitsOffset], payloadBits);
    ++verdicts[ExpectSameVerdict(block, "arbitrary tree")];
  }
  for (HfStatus status :
       {HfStatus::Ok, HfStatus::Truncated, HfStatus::MissingBranch, HfStatus::BadCodeLengths}) {
    EXPECT_GT(verdicts[status], 0) << "no block came out as status " << static_cast<int>(status);
  }
}

}  // namespace
}  // namespace tavrel
