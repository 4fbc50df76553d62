#include "hf/table_decoder.h"

namespace tavrel::hf {
namespace {

// Lookups between refills: a refilled window has room for this many runs.
constexpr int RunsPerRefill = BitReader::MinWindow / DecodeTables::MaxBits;
// Each run stores a whole word, so the fast loop keeps this much room ahead.
constexpr std::size_t RoomForRuns = RunsPerRefill * DecodeTables::MaxRun + sizeof(std::uint64_t);

}  // namespace

bool DecodeOneCode(const DecodeTables& tables, const DecodeTree& tree, BitReader& payload,
                   std::uint8_t& symbol) {
  payload.Refill();
  const DecodeTables::FirstCode first = tables.First()[payload.Look(tables.Bits())];
  if (first.Length != 0) {
    payload.Skip(first.Length);
    symbol = first.Symbol;
    return true;
  }
  if (first.Node == 0) return false;
  payload.Skip(tables.Bits());
  int node = first.Node;
  do {
    node = tree.Child[node][payload.TakeBit()];
    if (node == DecodeTree::NoChild) return false;
  } while (!tree.Leaf[node]);
  symbol = tree.Symbol[node];
  return true;
}

bool DecodeWithTables(const DecodeTables& tables, const DecodeTree& tree, BitReader& reader,
                      std::span<std::uint8_t> out) {
  // A local copy keeps the reader's state in registers: no store of a byte
  // can touch it.
  BitReader payload = reader;
  const std::uint64_t* const runs = tables.Runs();
  const std::uint8_t* const counts = tables.RunCounts();
  const unsigned bits = tables.Bits();
  std::uint8_t* at = out.data();
  std::uint8_t* const end = at + out.size();

  while (static_cast<std::size_t>(end - at) >= RoomForRuns) {
    payload.Refill();
    std::uint64_t run = 0;
    for (int k = 0; k < RunsPerRefill; ++k) {
      const std::uint64_t window = payload.Look(bits);
      run = runs[window];
      DecodeTables::StoreRun(at, run);
      at += counts[window];
      payload.Skip(DecodeTables::RunBits(run));
    }
    // A run of none takes no bits, so the lookups after it find it again.
    if ((run & DecodeTables::NoRun) != 0 && !DecodeOneCode(tables, tree, payload, *at++)) {
      return false;
    }
  }
  while (at != end) {
    if (!DecodeOneCode(tables, tree, payload, *at++)) return false;
  }
  reader = payload;
  return !payload.Overrun();
}

}  // namespace tavrel::hf
