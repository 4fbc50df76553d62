#include "io/hf_unpack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "base/little_endian.h"
#include "byte_compare.h"
#include "formats/hf/layout.h"
#include "formats/hf_block.h"
#include "hf_damage.h"

namespace tavrel {
namespace {

// Large enough to be unpacked on two threads, in many rounds.
constexpr std::size_t LargeSize = std::size_t{6} << 20;

// Sprite-like data: runs of a few colours, mostly 0.
Bytes SpriteData(std::size_t size) {
  std::mt19937 random(7);
  std::geometric_distribution<int> colour(0.3);
  std::geometric_distribution<int> run(0.05);
  Bytes data;
  data.reserve(size);
  while (data.size() < size) {
    data.insert(data.end(), std::min<std::size_t>(1 + run(random), size - data.size()),
                static_cast<std::uint8_t>(std::min(colour(random), 255)));
  }
  return data;
}

Bytes UniformData(std::size_t size) {
  std::mt19937 random(11);
  Bytes data(size);
  for (auto& byte : data) byte = static_cast<std::uint8_t>(random());
  return data;
}

struct Unpacked {
  HfStatus Status;
  Bytes Data;
};

Unpacked Unpack(const Bytes& block) {
  Unpacked result{HfStatus::BadHeader,
                  Bytes(static_cast<std::size_t>(std::max(0, ReadHfHeader(block)->DataSize)))};
  result.Status = UnpackHfBlock(block, result.Data);
  return result;
}

// Unpacked on two threads or one, a block gives HuffDecode's bytes, and a
// damaged one HuffDecode's verdict, and its bytes whenever it decodes: a
// changed bit anywhere in the payload, or a payload cut short.
TEST(UnpackHfBlockTest, GivesHuffDecodesBytesAndVerdict) {
  for (const Bytes& data : {SpriteData(LargeSize), UniformData(LargeSize), SpriteData(5000)}) {
    Bytes block;
    ASSERT_EQ(HuffEncode(data, block), HfStatus::Ok);
    const Unpacked whole = Unpack(block);
    ASSERT_EQ(whole.Status, HfStatus::Ok);
    EXPECT_BYTES_EQ(data, whole.Data);

    const auto payload =
        block.size() - static_cast<std::size_t>(hf::SectionBytes(ReadHfHeader(block)->PayloadBits));
    std::vector<Bytes> damaged(4, block);
    for (std::size_t k = 0; k < 3; ++k) {
      damaged[k][payload + (block.size() - payload) * (k + 1) / 4] ^= 0x10;
    }
    damaged[3] = testing::WithoutLastPayloadByte(block);
    for (const Bytes& bad : damaged) {
      Bytes expected;
      const HfStatus verdict = HuffDecode(bad, expected);
      const Unpacked unpacked = Unpack(bad);
      ASSERT_EQ(unpacked.Status, verdict);
      if (verdict == HfStatus::Ok) {
        EXPECT_BYTES_EQ(expected, unpacked.Data);
      }
    }
  }
}

TEST(UnpackHfBlockTest, RefusesRoomOfAnotherSize) {
  Bytes block;
  ASSERT_EQ(HuffEncode(SpriteData(1000), block), HfStatus::Ok);
  Bytes room(999);
  EXPECT_NE(UnpackHfBlock(block, room), HfStatus::Ok);
}

}  // namespace
}  // namespace tavrel
