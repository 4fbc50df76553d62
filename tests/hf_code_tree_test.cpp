#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>

#include "formats/hf/code_tree.h"

namespace tavrel::hf {
namespace {

// The block's rule said as plainly as possible: for each new node, two scans
// over every node made so far, each keeping the first of the lightest
// parentless nodes with a weight. Returns each byte value's code as text.
std::array<std::string, Symbols> CodesByScanning(const ByteCounts& counts) {
  constexpr int Sentinel = 2 * Symbols;
  std::array<std::uint64_t, Sentinel + 1> weight{};
  std::array<int, Sentinel + 1> parent{};
  std::array<char, Sentinel + 1> branch{};
  weight[Sentinel] = std::numeric_limits<std::uint64_t>::max();
  int distinct = 0;
  for (int s = 0; s < Symbols; ++s) {
    weight[s] = counts[s];
    distinct += counts[s] != 0;
  }
  for (int node = Symbols; node < distinct + Symbols - 1; ++node) {
    for (char pick : {'0', '1'}) {
      int best = Sentinel;
      for (int j = 0; j < node; ++j) {
        if (parent[j] == 0 && weight[j] != 0 && weight[j] < weight[best]) best = j;
      }
      parent[best] = node;
      branch[best] = pick;
      weight[node] += weight[best];
    }
  }
  std::array<std::string, Symbols> codes;
  for (int s = 0; s < Symbols; ++s) {
    for (int node = s; parent[node] != 0; node = parent[node]) codes[s].insert(0, 1, branch[node]);
  }
  return codes;
}

std::string AsText(const Code& code) {
  std::string text;
  for (unsigned k = 0; k < code.Length; ++k) {
    text += (code.Words[k / 64] >> (63 - k % 64) & 1) ? '1' : '0';
  }
  return text;
}

void ExpectSameCodes(const ByteCounts& counts) {
  const CodeBook book = BuildHuffCodes(counts);
  const std::array<std::string, Symbols> expected = CodesByScanning(counts);
  for (int s = 0; s < Symbols; ++s) {
    ASSERT_EQ(AsText(book.Codes[s]), expected[s]) << "byte value " << s;
  }
}

TEST(BuildHuffCodesTest, AbracadabraGivesTheDocumentedCodes) {
  ByteCounts counts{};
  counts['a'] = 5;
  counts['b'] = 2;
  counts['c'] = 1;
  counts['d'] = 1;
  counts['r'] = 2;
  const CodeBook book = BuildHuffCodes(counts);
  EXPECT_EQ(book.Distinct, 5);
  EXPECT_EQ(AsText(book.Codes['a']), "0");
  EXPECT_EQ(AsText(book.Codes['c']), "100");
  EXPECT_EQ(AsText(book.Codes['d']), "101");
  EXPECT_EQ(AsText(book.Codes['b']), "110");
  EXPECT_EQ(AsText(book.Codes['r']), "111");
}

TEST(BuildHuffCodesTest, FewerThanTwoValuesGiveNoCode) {
  ByteCounts counts{};
  EXPECT_EQ(BuildHuffCodes(counts).Distinct, 0);
  counts[9] = 1000;
  const CodeBook book = BuildHuffCodes(counts);
  EXPECT_EQ(book.Distinct, 1);
  for (const Code& code : book.Codes) EXPECT_EQ(code.Length, 0u);
}

// Ties decide the code, so the counts are drawn from few weights: equal
// leaves, leaves equal to internal nodes, internal nodes equal to each other.
TEST(BuildHuffCodesTest, PicksWhatTheScanPicksWhateverTheTies) {
  std::mt19937 random(7);
  for (int round = 0; round < 400; ++round) {
    ByteCounts counts{};
    const int values = 2 + static_cast<int>(random() % 255);
    const std::uint64_t spread = 1 + random() % (round % 4 == 0 ? 3 : 1000);
    for (int i = 0; i < values; ++i) counts[random() % Symbols] = 1 + random() % spread;
    SCOPED_TRACE(round);
    ExpectSameCodes(counts);
  }
}

// Fibonacci counts make the deepest trees, with codes longer than one word.
TEST(BuildHuffCodesTest, PicksWhatTheScanPicksOnDeepTrees) {
  ByteCounts counts{};
  std::uint64_t a = 1, b = 1;
  for (int s = 0; s < 75; ++s) {
    counts[(s * 37) % Symbols] = a;
    const std::uint64_t next = a + b;
    a = b;
    b = next;
  }
  const CodeBook book = BuildHuffCodes(counts);
  unsigned longest = 0;
  for (const Code& code : book.Codes) longest = std::max(longest, code.Length);
  EXPECT_GT(longest, 64u);
  ExpectSameCodes(counts);
}

}  // namespace
}  // namespace tavrel::hf
