#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <vector>

#include "base/little_endian.h"
#include "byte_compare.h"
#include "formats/hf/block_reader.h"
#include "formats/hf/block_writer.h"
#include "formats/hf_block.h"
#include "hf_damage.h"

namespace tavrel {
namespace {

struct Cut {
  const char* Name;
  std::size_t Size;
  std::vector<std::size_t> Pieces;  // sizes; the last piece takes the rest
  double Skew;
};

void PrintTo(const Cut& cut, std::ostream* out) { *out << cut.Name; }

// Bytes k with probability about (1 - skew) skew^k; with skew 1, every byte
// value about equally often, which gives every value an 8-bit code, and not
// its own.
Bytes Data(std::size_t size, double skew) {
  std::mt19937 random(static_cast<unsigned>(size));
  if (skew == 1) {
    Bytes data(size);
    for (auto& byte : data) byte = static_cast<std::uint8_t>(random());
    return data;
  }
  std::geometric_distribution<int> geometric(1 - skew);
  Bytes data(size);
  for (auto& byte : data) byte = static_cast<std::uint8_t>(std::min(geometric(random), 255));
  return data;
}

std::vector<ByteView> CutUp(const Bytes& data, const std::vector<std::size_t>& sizes) {
  std::vector<ByteView> pieces;
  std::size_t at = 0;
  for (const std::size_t size : sizes) {
    pieces.push_back(ByteView(data).subspan(at, size));
    at += size;
  }
  pieces.push_back(ByteView(data).subspan(at));
  return pieces;
}

class BlockWriterTest : public ::testing::TestWithParam<Cut> {};

// However data is cut, the block is the one its whole makes, written in one
// go or from pieces coded apart (in any order) and joined.
TEST_P(BlockWriterTest, PiecesMakeTheBlockOfTheWhole) {
  const Cut& cut = GetParam();
  const Bytes data = Data(cut.Size, cut.Skew);
  Bytes whole;
  ASSERT_EQ(HuffEncode(data, whole), HfStatus::Ok);
  Bytes decoded;
  ASSERT_EQ(HuffDecode(whole, decoded), HfStatus::Ok);
  EXPECT_BYTES_EQ(data, decoded);

  const std::vector<ByteView> pieces = CutUp(data, cut.Pieces);
  Bytes inOneGo;
  ASSERT_EQ(HuffEncode(pieces, inOneGo), HfStatus::Ok);
  EXPECT_BYTES_EQ(whole, inOneGo);

  hf::BlockWriter writer(pieces.size());
  for (std::size_t k = pieces.size(); k-- > 0;) writer.Count(k, pieces[k]);
  ASSERT_EQ(writer.Plan(), HfStatus::Ok);
  EXPECT_EQ(writer.BlockSize(), whole.size());
  // Buffers kept from other work hold other bytes.
  std::vector<Bytes> coded(pieces.size(), Bytes(std::size_t{1} << 18, 0xA5));
  for (std::size_t k = pieces.size(); k-- > 0;) {
    ASSERT_TRUE(writer.CodeApart(k, pieces[k], coded[k])) << k;
  }
  Bytes joined(writer.Head().begin(), writer.Head().end());
  std::uint8_t carry = 0;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const ByteView ready = writer.Join(k, coded[k], carry);
    joined.insert(joined.end(), ready.begin(), ready.end());
  }
  EXPECT_BYTES_EQ(whole, joined);
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, BlockWriterTest,
    ::testing::Values(Cut{"small_in_two", 3000, {1064}, 0.6},
                      Cut{"small_with_empty_pieces", 3000, {0, 700, 0, 1}, 0.6},
                      Cut{"empty_last_piece", 5000, {5000}, 0.3},
                      Cut{"large_in_many", 300000, {1064, 65536, 3, 65536, 100000}, 0.6},
                      Cut{"large_long_codes", 300000, {77777, 77777, 1}, 0.97},
                      Cut{"large_pieces_of_one_byte", 200000, {1, 1, 1, 1, 1, 1, 1}, 0.5},
                      Cut{"byte_codes_in_many", 256000, {1, 1000, 63, 65536, 129}, 1}),
    [](const ::testing::TestParamInfo<Cut>& cut) { return std::string(cut.param.Name); });

// A piece read again from a file that changed in between would take other
// bits than planned, or other bytes than made room for: it is not coded.
TEST(BlockWriterTest, PieceUnlikeItsCountIsRefused) {
  Bytes data = Data(100000, 0.6);
  hf::BlockWriter writer(1);
  writer.Count(0, data);
  ASSERT_EQ(writer.Plan(), HfStatus::Ok);
  Bytes coded;
  EXPECT_TRUE(writer.CodeApart(0, data, coded));
  const auto other = [&](std::size_t from) {
    return static_cast<std::size_t>(
        std::find_if(data.begin() + from, data.end(), [&](auto b) { return b != data[0]; }) -
        data.begin());
  };
  std::swap(data[0], data[other(1)]);  // the same bytes in each half
  EXPECT_TRUE(writer.CodeApart(0, data, coded));
  std::swap(data[0], data[other(50000)]);  // a byte moved to the other half
  EXPECT_FALSE(writer.CodeApart(0, data, coded));
  std::swap(data[0], data[other(50000)]);
  data[1] = 255;  // a value without a code
  EXPECT_FALSE(writer.CodeApart(0, data, coded));
  EXPECT_FALSE(writer.CodeApart(0, ByteView(data).first(99999), coded));
}

// Unpacks `block` in pieces of `step` bytes; the first failure ends it.
HfStatus UnpackInPieces(ByteView block, std::size_t step, Bytes& data) {
  hf::BlockReader reader;
  if (const HfStatus status = reader.Open(block); status != HfStatus::Ok) return status;
  data.assign(reader.DataSize(), 0);
  for (std::size_t at = 0; at < data.size(); at += step) {
    const std::size_t size = std::min(step, data.size() - at);
    if (const HfStatus status = reader.Next(std::span(data).subspan(at, size));
        status != HfStatus::Ok) {
      return status;
    }
  }
  return HfStatus::Ok;
}

// Pieces of any size, long ones decoded from several places at once, give
// the data; a damaged block gives in pieces what it gives whole.
TEST(BlockReaderTest, PiecesUnpackAsTheWhole) {
  const Bytes data = Data(std::size_t{3} << 20, 0.8);
  Bytes block;
  ASSERT_EQ(HuffEncode(data, block), HfStatus::Ok);
  Bytes truncated = testing::WithoutLastPayloadByte(block);
  Bytes whole;
  ASSERT_EQ(HuffDecode(truncated, whole), HfStatus::Truncated);  // found in the last piece
  Bytes missingBranch = block;
  missingBranch[hf::HeaderSize + 250] = 40;  // a code length the tree cannot have
  for (const std::size_t step :
       {std::size_t{1}, std::size_t{4093}, std::size_t{1} << 20, data.size()}) {
    Bytes pieces;
    EXPECT_EQ(UnpackInPieces(block, step, pieces), HfStatus::Ok) << step;
    EXPECT_BYTES_EQ(data, pieces);
    for (const Bytes* damaged : {&truncated, &missingBranch}) {
      EXPECT_EQ(UnpackInPieces(*damaged, step, pieces), HuffDecode(*damaged, whole)) << step;
    }
  }
}

// Unpacks `block` in stretches of `stretch` bits, each cut in two: the first
// part `first` bits long, the second decoded from there as if a code began
// there, or, unless `keepSecond`, none of it kept; the data's last bytes in
// one piece. Counts the stretches whose parts met, and those that did not.
struct SplitUnpacking {
  Bytes Data;
  int Met = 0;
  int Missed = 0;
};

SplitUnpacking UnpackSplit(ByteView block, std::uint64_t stretch, std::uint64_t first,
                           bool keepSecond) {
  SplitUnpacking result;
  hf::BlockReader reader;
  EXPECT_EQ(reader.Open(block), HfStatus::Ok);
  EXPECT_TRUE(reader.CanSplit(stretch));
  Bytes firstPart(stretch);
  Bytes secondPart(stretch);
  while (reader.CanSplit(stretch)) {
    const std::uint64_t from = reader.NextPayloadBit();
    const std::uint64_t end = from + stretch;
    std::size_t firstCount = reader.DecodeFirstPart(from + first, firstPart);
    hf::BlockReader::SecondPart second = reader.DecodeSecondPart(from + first, end, secondPart);
    if (!keepSecond) second = {second.From, second.From, 0};
    const std::optional<std::size_t> before = reader.JoinParts(second, firstPart, firstCount);
    result.Data.insert(result.Data.end(), firstPart.begin(), firstPart.begin() + firstCount);
    if (before) {
      result.Data.insert(result.Data.end(), secondPart.begin() + *before,
                         secondPart.begin() + second.Count);
    }
    ++(before ? result.Met : result.Missed);
  }
  const std::size_t at = result.Data.size();
  result.Data.resize(reader.DataSize());
  EXPECT_EQ(reader.Next(std::span(result.Data).subspan(at)), HfStatus::Ok);
  return result;
}

// A stretch cut anywhere unpacks to the data, whether its parts meet or,
// when the second part is dropped, mostly not.
TEST(BlockReaderTest, StretchesCutInTwoUnpackAsTheWhole) {
  const Bytes data = Data(std::size_t{1} << 20, 0.8);
  Bytes block;
  ASSERT_EQ(HuffEncode(data, block), HfStatus::Ok);
  constexpr std::uint64_t Stretch = std::uint64_t{1} << 16;
  for (const std::uint64_t first : {std::uint64_t{64}, std::uint64_t{24581}, Stretch - 16383}) {
    const SplitUnpacking met = UnpackSplit(block, Stretch, first, true);
    EXPECT_BYTES_EQ(data, met.Data);
    EXPECT_GT(met.Met, 10) << first;
    EXPECT_EQ(met.Missed, 0) << first;

    const SplitUnpacking missed = UnpackSplit(block, Stretch, first, false);
    EXPECT_BYTES_EQ(data, missed.Data);
    EXPECT_GT(missed.Missed, 0) << first;
  }
}

}  // namespace
}  // namespace tavrel
