#include "formats/hf/table_decoder.h"

namespace tavrel::hf {
namespace {

// Lookups between refills: a refilled window has room for this many, runs
// or first codes.
constexpr int LookupsPerRefill = BitReader::MinWindow / DecodeTables::MaxBits;
// Each run stores a whole word, so the fast loop keeps this much room ahead.
constexpr std::size_t RoomForRuns = LookupsPerRefill * DecodeTables::MaxRun + sizeof(std::uint64_t);

// The code at the reader's position when the first-code table holds it.
[[gnu::always_inline]] inline bool TakeFirstCode(const DecodeTables& tables, BitReader& payload,
                                                 std::uint8_t& symbol) {
  const DecodeTables::FirstCode first = tables.First()[payload.Look(tables.FirstBits())];
  if (first.Length == 0) return false;
  payload.Skip(first.Length);
  symbol = first.Symbol;
  return true;
}

}  // namespace

bool DecodeOneCode(const DecodeTables& tables, const DecodeTree& tree, BitReader& payload,
                   std::uint8_t& symbol) {
  payload.Refill();
  if (TakeFirstCode(tables, payload, symbol)) return true;
  const int reached = tables.First()[payload.Look(tables.FirstBits())].Node;
  if (reached == 0) return false;
  payload.Skip(tables.FirstBits());
  return DecodeLongCode(tables, tree, payload, reached, symbol);
}

bool DecodeLongCode(const DecodeTables& tables, const DecodeTree& tree, BitReader& payload,
                    int node, std::uint8_t& symbol) {
  for (DecodeTables::SubTable sub = tables.SubTableOf(node); sub.Bits != 0;
       sub = tables.SubTableOf(node)) {
    if (payload.Available() < sub.Bits) payload.Refill();
    const DecodeTables::FirstCode entry = tables.Sub()[sub.Offset + payload.Look(sub.Bits)];
    if (entry.Length != 0) {
      payload.Skip(entry.Length);
      symbol = entry.Symbol;
      return true;
    }
    if (entry.Node == 0) return false;
    payload.Skip(sub.Bits);
    node = entry.Node;
  }
  // Past the sub-tables' budget: the tree, a bit at a time.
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
    for (int k = 0; k < LookupsPerRefill; ++k) {
      const std::uint64_t window = payload.Look(bits);
      const std::uint64_t run = runs[window];
      if ((run & DecodeTables::NoRun) == 0) {
        DecodeTables::StoreRun(at, run);
        at += counts[window];
        payload.Skip(DecodeTables::RunBits(run));
      } else if (TakeFirstCode(tables, payload, *at)) {
        ++at;
      } else {
        // Longer than the tables, or off the tree: the walk refills on its own.
        if (!DecodeOneCode(tables, tree, payload, *at++)) return false;
        break;
      }
    }
  }
  while (at != end) {
    if (!DecodeOneCode(tables, tree, payload, *at++)) return false;
  }
  reader = payload;
  return !payload.Overrun();
}

}  // namespace tavrel::hf
