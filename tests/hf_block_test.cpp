#include "formats/hf_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "base/little_endian.h"

namespace tavrel {
namespace {

Bytes FromText(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Encode(const Bytes& data) {
  Bytes block;
  EXPECT_EQ(HuffEncode(data, block), HfStatus::Ok);
  return block;
}

// An HF block put together field by field, for blocks the writer never makes.
Bytes AssembleBlock(std::int32_t dataSize, std::int32_t payloadBits,
                    const std::vector<std::pair<int, int>>& lengths, const Bytes& codeSection,
                    const Bytes& payload) {
  Bytes block(hf::TablesEnd, 0);
  block.insert(block.end(), codeSection.begin(), codeSection.end());
  block.insert(block.end(), payload.begin(), payload.end());
  StoreI32(&block[0], static_cast<std::int32_t>(block.size()));
  StoreI32(&block[4], dataSize);
  StoreU32(&block[8], hf::Magic);
  StoreI32(&block[24], payloadBits);
  StoreI32(&block[28], dataSize);
  for (const auto& [symbol, length] : lengths)
    block[hf::HeaderSize + symbol] = static_cast<std::uint8_t>(length);
  return block;
}

Bytes WithField(Bytes block, std::size_t offset, std::int32_t value) {
  StoreI32(&block[offset], value);
  return block;
}

// Bits written as text, "0" and "1", packed most significant first.
Bytes PackBits(const std::string& bits) {
  Bytes bytes((bits.size() + 7) / 8, 0);
  for (std::size_t i = 0; i < bits.size(); ++i) {
    if (bits[i] == '1') bytes[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
  }
  return bytes;
}

// Codes of 255 bits down one side of the root and the other, and one that
// leaves the first at its last bit: node 0 and 511 more.
const std::string AllZeros = std::string(255, '0');
const std::string OneThenZeros = "1" + std::string(254, '0');
const std::string ZerosThenOne = std::string(254, '0') + "1";

Bytes FullNodeTableBlock(const std::vector<std::pair<int, int>>& lengths,
                         const std::string& codes) {
  return AssembleBlock(3, 765, lengths, PackBits(codes),
                       PackBits(AllZeros + OneThenZeros + ZerosThenOne));
}

const std::vector<std::pair<int, int>> FullNodeTableLengths = {{0, 255}, {1, 255}, {2, 255}};

TEST(HuffEncodeTest, AbracadabraGivesTheDocumentedBlock) {
  Bytes expected = {0x25, 0x01, 0, 0, 0x0B, 0, 0, 0, 0x48, 0x46, 0, 0, 0,    0, 0, 0,
                    0,    0,    0, 0, 0,    0, 0, 0, 0x17, 0,    0, 0, 0x0B, 0, 0, 0};
  Bytes lengths(256, 0);
  lengths['a'] = 1;
  lengths['b'] = lengths['c'] = lengths['d'] = lengths['r'] = 3;
  expected.insert(expected.end(), lengths.begin(), lengths.end());
  for (int byte : {0x69, 0x78, 0x6E, 0x8A, 0xDC})
    expected.push_back(static_cast<std::uint8_t>(byte));
  ASSERT_EQ(expected.size(), 293u);

  EXPECT_EQ(Encode(FromText("abracadabra")), expected);
}

struct SmallBlockCase {
  const char* Name;
  Bytes Data;
  Bytes CodeSection;
  Bytes Payload;
  std::int32_t PayloadBits;
};

class SmallBlockTest : public ::testing::TestWithParam<SmallBlockCase> {};

TEST_P(SmallBlockTest, WritesTheExpectedSectionsAndReadsBack) {
  const SmallBlockCase& c = GetParam();
  const Bytes block = Encode(c.Data);
  const std::size_t sections = hf::TablesEnd + c.CodeSection.size() + c.Payload.size();
  ASSERT_EQ(block.size(), sections);
  EXPECT_EQ(LoadI32(&block[0]), static_cast<std::int32_t>(sections));
  EXPECT_EQ(LoadI32(&block[24]), c.PayloadBits);
  EXPECT_EQ(
      Bytes(block.begin() + hf::TablesEnd, block.begin() + hf::TablesEnd + c.CodeSection.size()),
      c.CodeSection);
  EXPECT_EQ(Bytes(block.end() - static_cast<std::ptrdiff_t>(c.Payload.size()), block.end()),
            c.Payload);

  Bytes decoded;
  ASSERT_EQ(HuffDecode(block, decoded), HfStatus::Ok);
  EXPECT_EQ(decoded, c.Data);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmallBlockTest,
    ::testing::Values(
        // Equal counts: the lower value is picked first and gets branch 0.
        SmallBlockCase{"EqualCounts", {97, 98}, {0x40}, {0x40}, 2},
        SmallBlockCase{"EqualCountsReversed", {98, 97}, {0x40}, {0x80}, 2},
        // The rarer value is picked first, whatever its number.
        SmallBlockCase{"UnequalCounts", {97, 97, 97, 97, 98}, {0x80}, {0xF0}, 5},
        // Eight payload bits fill exactly one byte, with no extra byte.
        SmallBlockCase{"WholeBytePayload", {97, 98, 97, 98, 97, 98, 97, 98}, {0x40}, {0x55}, 8},
        SmallBlockCase{"HighByteValues", {200, 255, 200}, {0x80}, {0xA0}, 3}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST(HuffEncodeTest, AllByteValuesEquallyOftenAreTheirOwnCodes) {
  Bytes data;
  for (int round = 0; round < 3; ++round) {
    for (int value = 0; value < 256; ++value) data.push_back(static_cast<std::uint8_t>(value));
  }
  const Bytes block = Encode(data);
  ASSERT_EQ(block.size(), 544 + data.size());
  for (int value = 0; value < 256; ++value) {
    EXPECT_EQ(block[hf::HeaderSize + value], 8);
    EXPECT_EQ(block[hf::TablesEnd + value], value);
  }
  EXPECT_EQ(Bytes(block.begin() + 544, block.end()), data);
  Bytes decoded;
  ASSERT_EQ(HuffDecode(block, decoded), HfStatus::Ok);
  EXPECT_EQ(decoded, data);
}

TEST(HuffEncodeTest, DataWithoutTwoDistinctValuesHasNoCode) {
  for (const Bytes& data : {Bytes{}, Bytes{7}, Bytes(1000, 0xFF)}) {
    Bytes block = {1, 2, 3};
    EXPECT_EQ(HuffEncode(data, block), HfStatus::NoCode);
    EXPECT_EQ(block, (Bytes{1, 2, 3})) << "nothing may be appended";
  }
}

TEST(HuffEncodeTest, SameDataGivesTheSameBlockAndAppendsBehindExistingBytes) {
  const Bytes data = FromText("the same data twice");
  Bytes block = {0xAB};
  ASSERT_EQ(HuffEncode(data, block), HfStatus::Ok);
  EXPECT_EQ(block[0], 0xAB);
  EXPECT_EQ(Bytes(block.begin() + 1, block.end()), Encode(data));
}

// Data shaped to stress the code: skewed counts give long codes, Fibonacci
// counts give the deepest tree a given size allows.
TEST(HuffRoundTripTest, EveryWrittenBlockReadsBack) {
  std::mt19937 random(12345);
  std::vector<Bytes> samples;
  Bytes uniform(5000);
  for (auto& byte : uniform) byte = static_cast<std::uint8_t>(random());
  samples.push_back(uniform);
  Bytes skewed(20000);
  std::geometric_distribution<int> geometric(0.3);
  for (auto& byte : skewed) byte = static_cast<std::uint8_t>(std::min(geometric(random), 255));
  samples.push_back(skewed);
  Bytes fibonacci;
  std::uint64_t a = 1, b = 1;
  for (int symbol = 0; symbol < 25; ++symbol) {
    fibonacci.insert(fibonacci.end(), a, static_cast<std::uint8_t>(symbol * 7 + 3));
    const std::uint64_t next = a + b;
    a = b;
    b = next;
  }
  std::shuffle(fibonacci.begin(), fibonacci.end(), random);
  samples.push_back(fibonacci);
  samples.push_back(Bytes{0, 1});
  samples.push_back(Bytes{0x01, 0x00, 0x00, 0x00, 0x80, 0x80, 0xFF});

  for (const Bytes& data : samples) {
    Bytes decoded;
    ASSERT_EQ(HuffDecode(Encode(data), decoded), HfStatus::Ok);
    EXPECT_EQ(decoded, data);
  }
}

// Fibonacci counts over 34 values give codes of up to 33 bits, longer than the
// writer puts out in one piece.
TEST(HuffRoundTripTest, CodesLongerThanThirtyTwoBits) {
  Bytes data;
  std::uint64_t a = 1, b = 1;
  for (int symbol = 0; symbol < 34; ++symbol) {
    data.insert(data.end(), a, static_cast<std::uint8_t>(symbol));
    const std::uint64_t next = a + b;
    a = b;
    b = next;
  }
  const Bytes block = Encode(data);
  int longest = 0;
  for (int value = 0; value < 256; ++value)
    longest = std::max<int>(longest, block[hf::HeaderSize + value]);
  EXPECT_EQ(longest, 33);
  Bytes decoded;
  ASSERT_EQ(HuffDecode(block, decoded), HfStatus::Ok);
  EXPECT_TRUE(decoded == data);
}

TEST(HuffDecodeTest, IgnoresMagicAndBytesBehindTheBlock) {
  Bytes block = Encode(FromText("abracadabra"));
  block[8] = 'X';
  block.push_back(0xEE);
  Bytes decoded;
  ASSERT_EQ(HuffDecode(block, decoded), HfStatus::Ok);
  EXPECT_EQ(decoded, FromText("abracadabra"));
}

struct ReadableBlockCase {
  const char* Name;
  Bytes Block;
  Bytes Data;
};

// Blocks the writer never makes that the payload's bytes hold all the same:
// every bit of them is read, whatever PayloadBits counts of them.
TEST(HuffDecodeTest, ReadsWhatThePayloadsBytesHold) {
  // Codes "0" for a, "1" for b; the byte 01010101 holds eight of them.
  const Bytes eightCodes = AssembleBlock(8, 1, {{'a', 1}, {'b', 1}}, {0x40}, {0x55});
  const std::vector<ReadableBlockCase> cases = {
      {"PayloadBitsShortOfTheCodesWithinTheLastByte",
       WithField(Encode(FromText("abracadabra")), 24, 17), FromText("abracadabra")},
      {"DataSizeBeyondPayloadBitsWithinTheBytes", eightCodes, FromText("abababab")},
      {"CodesThatNeedTheWholeNodeTable",
       FullNodeTableBlock(FullNodeTableLengths, AllZeros + OneThenZeros + ZerosThenOne),
       Bytes{0, 1, 2}},
  };
  for (const ReadableBlockCase& c : cases) {
    Bytes decoded;
    EXPECT_EQ(HuffDecode(c.Block, decoded), HfStatus::Ok) << c.Name;
    EXPECT_EQ(decoded, c.Data) << c.Name;
  }
}

struct BadBlockCase {
  const char* Name;
  Bytes Block;
  HfStatus Expected;
};

std::vector<BadBlockCase> BadBlocks() {
  const Bytes good = Encode(FromText("abracadabra"));
  // Three codes of 255 bits, the second and third branching off early: the
  // tree would need 512 nodes.
  Bytes deepCodes(96, 0);
  deepCodes[31] = 0x01;  // the second code, from bit 255, starts with a 1
  deepCodes[63] = 0x01;  // the third, from bit 510, starts with 0 then 1
  const Bytes deep = AssembleBlock(1, 1, {{0, 255}, {1, 255}, {2, 255}}, deepCodes, {0});
  return {
      {"TooShortForAHeader", Bytes(good.begin(), good.begin() + 31), HfStatus::Truncated},
      {"NegativeDataSize", WithField(good, 4, -1), HfStatus::BadHeader},
      {"NegativePayloadBits", WithField(good, 24, -8), HfStatus::BadHeader},
      {"NegativeBlockSize", WithField(good, 0, -293), HfStatus::BadHeader},
      {"BlockSizeTooSmallForItsSections", WithField(good, 0, 290), HfStatus::BadHeader},
      {"BlockSizeBeyondTheBytes", WithField(good, 0, 294), HfStatus::Truncated},
      // abracadabra's 23 bits take 3 bytes, which hold 24 codes at the most.
      {"DataSizeBeyondThePayloadBytes", WithField(good, 4, 25), HfStatus::BadHeader},
      {"HugeDataSize", WithField(WithField(good, 4, 0x7FFFFFFF), 24, 0x7FFFFFFF),
       HfStatus::BadHeader},
      {"TreeNeedsTooManyNodes", deep, HfStatus::BadCodeLengths},
      // One code of 254 bits more, branching off the last but one node.
      {"TreeNeedsOneNodeMoreThanTheTable",
       FullNodeTableBlock({{0, 255}, {1, 255}, {2, 255}, {3, 254}},
                          AllZeros + OneThenZeros + ZerosThenOne + std::string(253, '0') + "1"),
       HfStatus::BadCodeLengths},
      // Lengths of 8 bits for all values but a one-byte code section.
      {"CodeSectionEndsEarly", AssembleBlock(1, 8, {{1, 8}, {2, 8}, {3, 8}}, {0x01}, {0x01}),
       HfStatus::Truncated},
      // One code "0"; the payload's first bit is 1.
      {"MissingBranch", AssembleBlock(1, 1, {{'a', 1}}, {0x00}, {0x80}), HfStatus::MissingBranch},
      // Five codes of two bits claimed, but the payload's one byte holds four.
      {"PayloadEndsEarly", AssembleBlock(5, 3, {{'a', 1}, {'b', 2}, {'c', 2}}, {0x58}, {0xFF}),
       HfStatus::Truncated},
  };
}

TEST(HuffDecodeTest, RefusesMalformedBlocks) {
  for (const BadBlockCase& c : BadBlocks()) {
    Bytes decoded = {1, 2, 3};
    EXPECT_EQ(HuffDecode(c.Block, decoded), c.Expected) << c.Name;
    EXPECT_TRUE(decoded.empty()) << c.Name;
  }
}

TEST(HuffDecodeTest, EveryCutIsRefusedAndNoChangedByteEscapesTheBuffers) {
  Bytes data = FromText("Sprite rows: mostly zero, a few runs of palette values.");
  data.resize(600, 0);
  const Bytes block = Encode(data);
  Bytes decoded;
  for (std::size_t length = 0; length < block.size(); ++length) {
    EXPECT_NE(HuffDecode(ByteView(block.data(), length), decoded), HfStatus::Ok) << length;
  }
  for (std::size_t at = 0; at < block.size(); ++at) {
    for (int flip : {0x01, 0x80, 0xFF}) {
      Bytes damaged = block;
      damaged[at] = static_cast<std::uint8_t>(damaged[at] ^ flip);
      const HfStatus status = HuffDecode(damaged, decoded);
      if (status == HfStatus::Ok) {
        // Each byte takes a bit of the payload's bytes at least.
        EXPECT_LE(decoded.size(), 8 * hf::SectionBytes(LoadI32(&damaged[24])));
      } else {
        EXPECT_TRUE(decoded.empty());
      }
    }
  }
}

}  // namespace
}  // namespace tavrel
