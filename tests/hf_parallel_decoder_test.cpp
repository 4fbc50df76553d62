// Decoding from several places: what it settles is always the true start of
// the data, whether its chunks fall back in step at once or never do.
#include <gtest/gtest.h>

#include <random>

#include "formats/hf/block_sections.h"
#include "formats/hf/decode_tables.h"
#include "formats/hf/decode_tree.h"
#include "formats/hf/parallel_decoder.h"
#include "formats/hf_block.h"
#include "hf_sample_data.h"

namespace tavrel::hf {
namespace {

struct Settled {
  DecodedPrefix Known;
  bool WideRuns = false;  // whether the tables made them
  unsigned LongestCode = 0;
};

// Decodes `data`'s block from several places and checks what it settles.
Settled Settle(const Bytes& data, bool wideRuns = false) {
  Bytes block;
  EXPECT_EQ(HuffEncode(data, block), HfStatus::Ok);
  BlockSections sections;
  EXPECT_EQ(LocateSections(block, sections), HfStatus::Ok);
  DecodeTree tree;
  EXPECT_EQ(ReadHuffTree(sections.CodeLengths, BitReader(sections.Codes), tree), HfStatus::Ok);
  const DecodeTables tables(tree, {.Bits = DecodeTables::MaxBits,
                                   .FirstBits = DecodeTables::MaxBits,
                                   .SubEntries = 0,
                                   .WideRuns = wideRuns});
  EXPECT_TRUE(CanDecodeFromSeveralPlaces(tables));

  Bytes out(data.size());
  const DecodedPrefix known = DecodeFromSeveralPlaces(tables, tree, sections.Payload, 0, out);
  EXPECT_LE(known.Count, data.size());
  EXPECT_TRUE(std::equal(out.begin(), out.begin() + known.Count, data.begin()));
  // The settled position is where the next code begins: the rest decodes on.
  Bytes decoded;
  EXPECT_EQ(HuffDecode(block, decoded), HfStatus::Ok);
  EXPECT_TRUE(decoded == data);
  return {known, tables.WideRuns() != nullptr, LongestCode(sections.CodeLengths)};
}

using testing::SpriteLike;

// With the usual runs and with wide ones, which a sprite's code gains by:
// its empty value's one bit leaves room for more codes. Its stray colours'
// codes are longer than any run, and a cursor meeting one decodes it apart.
TEST(DecodeFromSeveralPlacesTest, ChunksFallInStepAndCoverNearlyAll) {
  const Bytes data = SpriteLike(1 << 20, 3);
  for (const bool wideRuns : {false, true}) {
    const Settled settled = Settle(data, wideRuns);
    EXPECT_EQ(settled.WideRuns, wideRuns);
    EXPECT_GT(settled.LongestCode, DecodeTables::WideBits);
    EXPECT_GT(settled.Known.ChunksJoined, 20);
    EXPECT_EQ(settled.Known.ChunksDropped, 0);
    EXPECT_GT(settled.Known.Count, data.size() * 3 / 4);
  }
}

// Random bytes get codes of about one length, which fill a wide run no
// better than a narrow one.
TEST(DecodeFromSeveralPlacesTest, WideRunsOnlyWhereTheCodeGainsByThem) {
  std::mt19937 random(5);
  Bytes data(1 << 18);
  for (auto& byte : data) byte = static_cast<std::uint8_t>(random());
  const Settled settled = Settle(data, true);
  EXPECT_FALSE(settled.WideRuns);
  EXPECT_GT(settled.Known.Count, data.size() * 3 / 4);
}

// Eight values equally often get eight 3-bit codes: a cursor that starts
// between two codes never falls in step, and chunks are multiples of 64 bits,
// most of them not of 3. Their work is dropped, and still what is settled is
// right.
TEST(DecodeFromSeveralPlacesTest, ChunksThatNeverFallInStepAreDropped) {
  std::mt19937 random(8);
  Bytes data(1 << 20);
  for (auto& byte : data) byte = static_cast<std::uint8_t>(random() % 8);
  const DecodedPrefix known = Settle(data).Known;
  EXPECT_GT(known.ChunksDropped, 20);
  EXPECT_GT(known.Count, data.size() * 3 / 4);
}

TEST(DecodeFromSeveralPlacesTest, ShortPayloadsAreLeftToTheCaller) {
  const DecodedPrefix known = Settle(SpriteLike(2000, 4)).Known;
  EXPECT_EQ(known.Count, 0u);
  EXPECT_EQ(known.ChunksJoined + known.ChunksDropped, 0);
}

}  // namespace
}  // namespace tavrel::hf
