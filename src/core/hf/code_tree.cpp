#include "hf/code_tree.h"

#include <algorithm>
#include <functional>

namespace tavrel::hf {
namespace {

constexpr int MaxTreeNodes = 2 * Symbols;
constexpr unsigned NodeBits = 9;  // node numbers are below 512
constexpr std::uint64_t NodeMask = (std::uint64_t{1} << NodeBits) - 1;

// A node waiting for its parent, keyed by weight and then by node number.
std::uint64_t Candidate(std::uint64_t weight, unsigned node) { return weight << NodeBits | node; }

struct Tree {
  std::array<std::uint16_t, MaxTreeNodes> Parent{};  // 0: none, as no leaf is a parent
  std::array<std::uint8_t, MaxTreeNodes> Branch{};
  unsigned Root = 0;
};

// Each merge takes the lightest parentless node as branch 0 and the next
// lightest as branch 1, and among equally light nodes the lowest number: a
// byte value before any internal node, a lower value before a higher one, an
// older internal node before a newer one. Keying the candidates by (weight,
// number) makes a heap give exactly these picks.
Tree MergeNodes(const ByteCounts& counts, int distinct) {
  std::array<std::uint64_t, Symbols> heap{};
  std::size_t size = 0;
  for (unsigned s = 0; s < Symbols; ++s) {
    if (counts[s] != 0) heap[size++] = Candidate(counts[s], s);
  }
  const auto lighter = std::greater<std::uint64_t>();
  std::make_heap(heap.begin(), heap.begin() + size, lighter);

  Tree tree;
  const unsigned root = Symbols + static_cast<unsigned>(distinct) - 2;
  for (unsigned node = Symbols; node <= root; ++node) {
    std::uint64_t weight = 0;
    for (std::uint8_t pick = 0; pick < 2; ++pick) {
      std::pop_heap(heap.begin(), heap.begin() + size, lighter);
      const std::uint64_t lightest = heap[--size];
      const unsigned child = static_cast<unsigned>(lightest & NodeMask);
      tree.Parent[child] = static_cast<std::uint16_t>(node);
      tree.Branch[child] = pick;
      weight += lightest >> NodeBits;
    }
    heap[size++] = Candidate(weight, node);
    std::push_heap(heap.begin(), heap.begin() + size, lighter);
  }
  tree.Root = root;
  return tree;
}

// Walking up from a leaf meets its code's bits last first.
Code CodeOfLeaf(const Tree& tree, unsigned leaf) {
  std::array<std::uint8_t, MaxCodeLength> lastFirst;
  unsigned length = 0;
  for (unsigned node = leaf; tree.Parent[node] != 0; node = tree.Parent[node]) {
    lastFirst[length++] = tree.Branch[node];
  }
  Code code;
  code.Length = length;
  for (unsigned k = 0; k < length; ++k) {
    code.Words[k / 64] |= std::uint64_t{lastFirst[length - 1 - k]} << (63 - k % 64);
  }
  return code;
}

}  // namespace

CodeBook BuildHuffCodes(const ByteCounts& counts) {
  CodeBook book;
  book.Distinct = static_cast<int>(
      std::count_if(counts.begin(), counts.end(), [](std::uint64_t count) { return count != 0; }));
  if (book.Distinct < 2) return book;

  const Tree tree = MergeNodes(counts, book.Distinct);
  for (unsigned s = 0; s < Symbols; ++s) {
    if (counts[s] != 0) book.Codes[s] = CodeOfLeaf(tree, s);
  }
  return book;
}

}  // namespace tavrel::hf
