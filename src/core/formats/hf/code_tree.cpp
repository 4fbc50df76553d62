#include "formats/hf/code_tree.h"

#include <algorithm>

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
// older internal node before a newer one. Internal nodes are made in order of
// weight, so two queues give exactly these picks: the byte values sorted by
// (weight, value), and the internal nodes as they are made; on equal weights
// the byte value goes first.
Tree MergeNodes(const ByteCounts& counts, int distinct) {
  std::array<std::uint64_t, Symbols> leaves{};
  std::size_t leafCount = 0;
  for (unsigned s = 0; s < Symbols; ++s) {
    if (counts[s] != 0) leaves[leafCount++] = Candidate(counts[s], s);
  }
  std::sort(leaves.begin(), leaves.begin() + leafCount);

  std::array<std::uint64_t, Symbols> internal{};
  std::size_t nextLeaf = 0;
  std::size_t nextInternal = 0;
  std::size_t internalCount = 0;
  const auto lightest = [&] {
    const bool leafFirst = nextLeaf < leafCount &&
                           (nextInternal == internalCount ||
                            leaves[nextLeaf] >> NodeBits <= internal[nextInternal] >> NodeBits);
    return leafFirst ? leaves[nextLeaf++] : internal[nextInternal++];
  };

  Tree tree;
  const unsigned root = Symbols + static_cast<unsigned>(distinct) - 2;
  for (unsigned node = Symbols; node <= root; ++node) {
    std::uint64_t weight = 0;
    for (std::uint8_t pick = 0; pick < 2; ++pick) {
      const std::uint64_t chosen = lightest();
      const unsigned child = static_cast<unsigned>(chosen & NodeMask);
      tree.Parent[child] = static_cast<std::uint16_t>(node);
      tree.Branch[child] = pick;
      weight += chosen >> NodeBits;
    }
    internal[internalCount++] = Candidate(weight, node);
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

// Every node's depth and the first 64 bits of its path, from the root down:
// a parent is made after its children, so it has the higher number. One pass
// instead of a walk up from every leaf, which on a tiny block costs more than
// packing it.
struct Paths {
  std::array<std::uint8_t, MaxTreeNodes> Depth{};
  std::array<std::uint64_t, MaxTreeNodes> FirstWord{};
};

Paths PathsFromRoot(const Tree& tree) {
  Paths paths;
  for (unsigned node = tree.Root; node-- > 0;) {
    const unsigned parent = tree.Parent[node];
    if (parent == 0) continue;  // not in the tree
    const unsigned depth = paths.Depth[parent];
    paths.Depth[node] = static_cast<std::uint8_t>(depth + 1);
    paths.FirstWord[node] =
        paths.FirstWord[parent] |
        (depth < 64 ? std::uint64_t{tree.Branch[node]} << (63 - depth) : std::uint64_t{0});
  }
  return paths;
}

}  // namespace

CodeBook BuildHuffCodes(const ByteCounts& counts) {
  CodeBook book;
  book.Distinct = static_cast<int>(
      std::count_if(counts.begin(), counts.end(), [](std::uint64_t count) { return count != 0; }));
  if (book.Distinct < 2) return book;

  const Tree tree = MergeNodes(counts, book.Distinct);
  const Paths paths = PathsFromRoot(tree);
  for (unsigned s = 0; s < Symbols; ++s) {
    if (counts[s] == 0) continue;
    if (paths.Depth[s] <= 64) {
      book.Codes[s].Length = paths.Depth[s];
      book.Codes[s].Words[0] = paths.FirstWord[s];
    } else {
      book.Codes[s] = CodeOfLeaf(tree, s);
    }
  }
  return book;
}

}  // namespace tavrel::hf
