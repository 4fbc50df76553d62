// The table-driven decoder against the tree walk it replaced: the same bytes
// from every block the writer makes, the same verdict on every other block.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "base/little_endian.h"
#include "formats/hf/block_sections.h"
#include "formats/hf/block_writer.h"
#include "formats/hf/decode_tables.h"
#include "formats/hf/decode_tree.h"
#include "formats/hf/histogram.h"
#include "formats/hf/parallel_decoder.h"
#include "formats/hf/table_decoder.h"
#include "formats/hf/tree_walk_decoder.h"
#include "formats/hf_block.h"
#include "hf_sample_data.h"

namespace tavrel {
namespace {

Bytes Encode(const Bytes& data) {
  Bytes block;
  EXPECT_EQ(HuffEncode(data, block), HfStatus::Ok);
  return block;
}

// A block's sections and the code tree they describe; they point into the
// block, which must outlive them.
struct BlockCode {
  hf::BlockSections Sections;
  hf::DecodeTree Tree;
};

BlockCode ReadCode(const Bytes& block) {
  BlockCode code;
  EXPECT_EQ(hf::LocateSections(block, code.Sections), HfStatus::Ok);
  EXPECT_EQ(
      hf::ReadHuffTree(code.Sections.CodeLengths, hf::BitReader(code.Sections.Codes), code.Tree),
      HfStatus::Ok);
  return code;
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

// The tables alone decode the writer's codes of 13 bits and more, up to 27,
// with no tree to fall back on: one code at a time, and from several places.
TEST(HuffDecodeTest, TablesAloneDecodeLongCodes) {
  std::mt19937 random(12);
  const Bytes samples[] = {Geometric(random, 300000, 0.97), Fibonacci(random, 20),
                           Fibonacci(random, 28)};
  for (const Bytes& data : samples) {
    const Bytes block = Encode(data);
    hf::BlockSections sections;
    ASSERT_EQ(hf::LocateSections(block, sections), HfStatus::Ok);
    const unsigned longest = hf::LongestCode(sections.CodeLengths);
    ASSERT_GT(longest, hf::DecodeTables::MaxBits + 1);
    hf::DecodeTree tree;
    ASSERT_EQ(hf::ReadHuffTree(sections.CodeLengths, hf::BitReader(sections.Codes), tree),
              HfStatus::Ok);
    const hf::DecodeTables tables(tree, hf::TableSizesFor(data.size(), longest));
    const hf::DecodeTree noTree;

    Bytes decoded(data.size());
    hf::BitReader payload(sections.Payload);
    ASSERT_TRUE(hf::DecodeWithTables(tables, noTree, payload, decoded)) << longest;
    EXPECT_TRUE(decoded == data) << longest;
    EXPECT_EQ(payload.Position(),
              static_cast<std::uint64_t>(LoadI32(&block[hf::PayloadBitsOffset])));

    if (!hf::CanDecodeFromSeveralPlaces(tables)) continue;
    Bytes settled(data.size());
    const hf::DecodedPrefix known =
        hf::DecodeFromSeveralPlaces(tables, noTree, sections.Payload, 0, settled);
    EXPECT_GT(known.ChunksJoined, 0) << longest;
    EXPECT_TRUE(std::equal(settled.begin(), settled.begin() + known.Count, data.begin()))
        << longest;
  }
}

// Packs `data` with `pack`, first adding as many of `shortest`, whose code
// takes a bit, as make the payload end on a byte's last bit.
template <typename Pack>
Bytes PackedToAWholeByte(Bytes data, std::uint8_t shortest, Pack pack) {
  const std::int32_t bits = LoadI32(&pack(data)[hf::PayloadBitsOffset]);
  data.insert(data.begin(), (8 - bits % 8) % 8, shortest);
  const Bytes block = pack(data);
  EXPECT_EQ(LoadI32(&block[hf::PayloadBitsOffset]) % 8, 0);
  return block;
}

// The payload's last code is one of the longest, through the sub-tables:
// intact it ends at the payload's last bit; cut short or with a bit of it
// flipped, the block gets the tree walk's verdict. In a code with a hole,
// the flipped bits lead into the missing branch.
TEST(HuffDecodeTest, LongCodeAtThePayloadsEnd) {
  std::mt19937 random(21);
  struct Case {
    const char* What;
    Bytes Block;
    unsigned LastCode;     // its length
    HfStatus FlippedInto;  // the verdict some flipped bit must get
  };
  std::vector<Case> cases;
  {
    // The rarest value, 5, last: a code of 23 bits.
    Bytes data = Fibonacci(random, 24);
    std::iter_swap(std::find(data.begin(), data.end(), 5), data.end() - 1);
    const std::uint8_t commonest = (23 * 11 + 5) % 256;
    const Bytes block = PackedToAWholeByte(data, commonest, Encode);
    cases.push_back({"the writer's code", block, block[hf::HeaderSize + 5], HfStatus::Truncated});
  }
  {
    // Symbol k is k zeros and a one, up to 20 bits: 20 zeros lead nowhere.
    constexpr unsigned Values = 20;
    hf::CodeBook book = Caterpillar();
    for (unsigned s = Values; s < hf::Symbols; ++s) book.Codes[s] = {};
    book.Distinct = Values;
    Bytes data = Geometric(random, 5000, 0.5);
    for (auto& byte : data) byte = static_cast<std::uint8_t>(std::min<unsigned>(byte, Values - 2));
    data.push_back(Values - 1);
    const auto write = [&book](const Bytes& bytes) {
      hf::BlockWriter writer(1);
      writer.Count(0, bytes);
      EXPECT_EQ(writer.Plan(book), HfStatus::Ok);
      const ByteView pieces[] = {bytes};
      Bytes block;
      EXPECT_TRUE(writer.Write(pieces, block));
      return block;
    };
    cases.push_back({"a code with a hole", PackedToAWholeByte(data, 0, write), Values,
                     HfStatus::MissingBranch});
  }
  for (const Case& c : cases) {
    ASSERT_GT(c.LastCode, hf::DecodeTables::MaxBits) << c.What;
    EXPECT_EQ(ExpectSameVerdict(c.Block, c.What), HfStatus::Ok) << c.What;
    const std::int32_t payloadBits = LoadI32(&c.Block[hf::PayloadBitsOffset]);
    const std::size_t payloadStart = c.Block.size() - hf::SectionBytes(payloadBits);
    std::map<HfStatus, int> verdicts;
    for (unsigned k = 1; k <= c.LastCode; ++k) {
      Bytes cut = c.Block;
      StoreI32(&cut[hf::PayloadBitsOffset], payloadBits - static_cast<std::int32_t>(k));
      ++verdicts[ExpectSameVerdict(cut, c.What)];
      Bytes flipped = c.Block;
      const std::size_t bit = static_cast<std::size_t>(payloadBits) - k;
      flipped[payloadStart + bit / 8] ^= static_cast<std::uint8_t>(0x80 >> bit % 8);
      ++verdicts[ExpectSameVerdict(flipped, c.What)];
    }
    EXPECT_GT(verdicts[HfStatus::Truncated], 0) << c.What;
    EXPECT_GT(verdicts[c.FlippedInto], 0) << c.What;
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

// Long payloads are decoded from several places at once, a sprite's over wide
// runs; damage there must not change a byte either.
TEST(HuffDecodeTest, DamagedLongPayloadsGetTheTreeWalksVerdict) {
  std::mt19937 random(41);
  const Bytes sprite = testing::SpriteLike(1100000, 41);
  const Bytes spriteBlock = Encode(sprite);
  const BlockCode code = ReadCode(spriteBlock);
  const hf::BlockSections& sections = code.Sections;
  const hf::DecodeTree& tree = code.Tree;
  const hf::DecodeTables spriteTables(
      tree, hf::TableSizesFor(sprite.size(), hf::LongestCode(sections.CodeLengths)));
  ASSERT_NE(spriteTables.WideRuns(), nullptr);

  for (const Bytes& data : {Geometric(random, 400000, 0.6), sprite}) {
    const Bytes block = Encode(data);
    for (int trial = 0; trial < 12; ++trial) {
      Bytes damaged = block;
      for (int k = 0; k < 1 + trial; ++k) {
        const std::size_t at =
            hf::TablesEnd + 64 + random() % (damaged.size() - hf::TablesEnd - 64);
        damaged[at] ^= static_cast<std::uint8_t>(1u << random() % 8);
      }
      if (trial % 3 == 0)
        StoreI32(&damaged[hf::PayloadBitsOffset], LoadI32(&damaged[hf::PayloadBitsOffset]) - 9);
      ExpectSameVerdict(damaged, "damaged long payload");
    }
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

void ExpectSameTree(const std::uint8_t* lengths, const hf::BitSection& codes, const char* what,
                    std::map<HfStatus, int>& verdicts) {
  hf::DecodeTree fast;
  hf::DecodeTree plain;
  const HfStatus status = hf::ReadHuffTree(lengths, hf::BitReader(codes), fast);
  ASSERT_EQ(status, hf::ReadHuffTreeBitByBit(lengths, hf::BitReader(codes), plain)) << what;
  ++verdicts[status];
  // Even a refused tree stops at the same bit, with the same nodes made.
  EXPECT_EQ(fast.Nodes, plain.Nodes) << what;
  EXPECT_TRUE(fast.Child == plain.Child && fast.Leaf == plain.Leaf && fast.Symbol == plain.Symbol)
      << what;
}

// Codes taken whole, each followed on from the nodes of the one before, build
// the very tree that following every code bit by bit from the root builds,
// and meet the same fault at the same bit: on the writer's codes, cut short or
// damaged, and on lengths and bits drawn at random, up to the longest code a
// block holds.
TEST(HuffDecodeTest, TreeFromWholeCodesIsTheTreeBitByBit) {
  std::mt19937 random(5);
  std::map<HfStatus, int> verdicts;
  for (const Bytes& data : VariedData()) {
    if (data.size() > 5000 || hf::BuildHuffCodes(hf::CountBytes(data)).Distinct < 2) continue;
    const Bytes block = Encode(data);
    hf::BlockSections sections;
    ASSERT_EQ(hf::LocateSections(block, sections), HfStatus::Ok);
    const Bytes codes(sections.Codes.Bytes, sections.Codes.Bytes + sections.Codes.ByteCount);
    for (int trial = 0; trial < 20; ++trial) {
      Bytes damaged = codes;
      if (trial % 2 == 1)
        damaged[random() % damaged.size()] ^= static_cast<std::uint8_t>(1u << random() % 8);
      if (trial % 3 == 2) damaged.resize(random() % damaged.size());
      ExpectSameTree(sections.CodeLengths, {damaged.data(), damaged.size(), damaged.size() * 8},
                     "the writer's codes", verdicts);
    }
  }
  for (int trial = 0; trial < 2000; ++trial) {
    std::array<std::uint8_t, hf::Symbols> lengths{};
    const int values = 1 + static_cast<int>(random() % (trial % 2 ? 40 : hf::Symbols));
    const unsigned longest =
        trial % 5 == 0 ? hf::MaxCodeLength : 1 + static_cast<unsigned>(random() % 12);
    for (int k = 0; k < values; ++k) {
      lengths[random() % hf::Symbols] = static_cast<std::uint8_t>(1 + random() % longest);
    }
    std::size_t codeBits = 0;
    for (const std::uint8_t length : lengths) codeBits += length;
    Bytes codes(hf::SectionBytes(static_cast<std::int64_t>(codeBits)));
    for (auto& byte : codes) byte = static_cast<std::uint8_t>(random());
    if (trial % 4 == 0) codes.resize(random() % codes.size());
    ExpectSameTree(lengths.data(), {codes.data(), codes.size(), codes.size() * 8}, "random codes",
                   verdicts);
  }
  for (HfStatus status : {HfStatus::Ok, HfStatus::Truncated, HfStatus::BadCodeLengths}) {
    EXPECT_GT(verdicts[status], 0) << "no tree came out as status " << static_cast<int>(status);
  }
}

void ExpectSameTables(const hf::DecodeTables& a, const hf::DecodeTables& b) {
  ASSERT_EQ(a.Bits(), b.Bits());
  ASSERT_EQ(a.FirstBits(), b.FirstBits());
  EXPECT_EQ(a.Complete(), b.Complete());
  for (std::size_t i = 0; i < std::size_t{1} << a.FirstBits(); ++i) {
    const hf::DecodeTables::FirstCode x = a.First()[i], y = b.First()[i];
    ASSERT_TRUE(x.Symbol == y.Symbol && x.Length == y.Length && x.Node == y.Node) << i;
  }
  for (std::size_t i = 0; i < std::size_t{1} << a.Bits(); ++i) {
    ASSERT_EQ(a.Runs()[i], b.Runs()[i]) << i;
    ASSERT_EQ(a.RunCounts()[i], b.RunCounts()[i]) << i;
  }
}

// The writer's codes give, straight from the code section, the very tables
// their tree gives, at every size, unless a code is longer than the table.
TEST(HuffDecodeTest, TablesFromTheWritersCodesAreTheTreesTables) {
  int madeFromCodes = 0;
  for (const Bytes& data : VariedData()) {
    if (data.size() > 5000 || hf::BuildHuffCodes(hf::CountBytes(data)).Distinct < 2) continue;
    const Bytes block = Encode(data);
    const BlockCode code = ReadCode(block);
    const hf::BlockSections& sections = code.Sections;
    const hf::DecodeTree& tree = code.Tree;
    for (unsigned bits = 5; bits <= hf::DecodeTables::MaxBits; ++bits) {
      for (unsigned firstBits = bits; firstBits <= hf::DecodeTables::MaxBits; ++firstBits) {
        const std::optional<hf::DecodeTables> fromCodes = hf::DecodeTables::FromCodes(
            sections.CodeLengths, hf::BitReader(sections.Codes), {bits, firstBits});
        if (!fromCodes) {
          EXPECT_GT(hf::LongestCode(sections.CodeLengths), firstBits);
          continue;
        }
        ++madeFromCodes;
        ExpectSameTables(*fromCodes, hf::DecodeTables(tree, {bits, firstBits}));
      }
    }
  }
  EXPECT_GT(madeFromCodes, 0);
}

// The code that `bits` (`count` of them, the first highest) begin with, by the
// tree a bit at a time: its symbol and length, or a length of 0 when the bits
// end first or leave the tree.
std::pair<std::uint8_t, unsigned> CodeByTree(const hf::DecodeTree& tree, unsigned bits,
                                             unsigned count) {
  int node = 0;
  for (unsigned k = 0; k < count; ++k) {
    node = tree.Child[node][bits >> (count - 1 - k) & 1];
    if (node == hf::DecodeTree::NoChild) return {0, 0};
    if (tree.Leaf[node]) return {tree.Symbol[node], k + 1};
  }
  return {0, 0};
}

// Each wide run holds the codes that end within its bits, as the tree decodes
// them, up to the most a run holds, and none longer than the first-code table.
TEST(HuffDecodeTest, WideRunsHoldTheCodesThatEndWithinTheirBits) {
  using hf::DecodeTables;
  constexpr unsigned wide = DecodeTables::WideBits;
  int made = 0;
  for (const Bytes& data : VariedData()) {
    if (hf::BuildHuffCodes(hf::CountBytes(data)).Distinct < 2) continue;
    const Bytes block = Encode(data);
    const hf::DecodeTree tree = ReadCode(block).Tree;
    const DecodeTables tables(tree, {.Bits = DecodeTables::MaxBits,
                                     .FirstBits = DecodeTables::MaxBits,
                                     .SubEntries = 0,
                                     .WideRuns = true});
    if (tables.WideRuns() == nullptr) continue;
    ++made;
    for (unsigned window = 0; window < 1u << wide; ++window) {
      std::uint64_t symbols = 0;
      unsigned used = 0;
      unsigned count = 0;
      while (count < DecodeTables::MaxRun) {
        const unsigned left = wide - used;
        const auto [symbol, length] = CodeByTree(tree, window & ((1u << left) - 1), left);
        if (length == 0 || length > DecodeTables::MaxBits) break;
        symbols |= std::uint64_t{symbol} << (8 * ++count);
        used += length;
      }
      const std::uint64_t expected = count == 0 ? DecodeTables::NoRun : symbols | used;
      ASSERT_EQ(tables.WideRuns()[window], expected) << window;
      ASSERT_EQ(tables.WideRunCounts()[window], count) << window;
      ASSERT_EQ(tables.WideRunBits()[window], expected & 0xff) << window;
    }
  }
  EXPECT_GT(made, 0);
}

// Codes that cover every bit string once in all, but only because one code
// begins another, or whose bits the code section lacks, are left to the tree.
TEST(HuffDecodeTest, TablesFromCodesOnlyForCodesWithoutSurprises) {
  struct Case {
    const char* What;
    std::vector<std::pair<int, unsigned>> Lengths;  // byte value, code length
    Bytes Codes;
  };
  const Case cases[] = {
      {"one code twice", {{1, 1}, {2, 1}}, {0b00000000}},
      {"a code inside another", {{1, 1}, {2, 2}, {3, 2}}, {0b00001000}},
      // 1, 01, 001 and 00 of 000: the bit past the section's end would do.
      {"a code section cut short", {{1, 1}, {2, 2}, {3, 3}, {4, 3}}, {0b10100100}},
  };
  for (const Case& c : cases) {
    std::array<std::uint8_t, hf::Symbols> lengths{};
    for (const auto& [value, length] : c.Lengths)
      lengths[value] = static_cast<std::uint8_t>(length);
    const hf::BitSection codes{c.Codes.data(), c.Codes.size(), c.Codes.size() * 8};
    EXPECT_FALSE(hf::DecodeTables::FromCodes(lengths.data(), hf::BitReader(codes), {5, 5}))
        << c.What;
  }
  // The same lengths with proper codes: 0, 10, 11.
  std::array<std::uint8_t, hf::Symbols> lengths{};
  lengths[1] = 1;
  lengths[2] = lengths[3] = 2;
  const Bytes proper = {0b01011000};
  EXPECT_TRUE(hf::DecodeTables::FromCodes(
      lengths.data(), hf::BitReader({proper.data(), proper.size(), 8}), {5, 5}));
}

}  // namespace
}  // namespace tavrel
