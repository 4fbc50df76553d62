// A payload is one chain of codes: where a code ends, the next begins, so a
// single cursor waits on every table lookup before the next. Here several
// cursors decode chunks of the payload side by side, each from a chunk's
// first bit, which for all but the first is most likely not where a code
// begins. Such a cursor decodes nonsense at first, but a prefix code falls
// back in step: once it reaches a position where a true code begins, it
// decodes exactly what a cursor from the start would, from there on, since
// decoding from a position depends on nothing else. The cursor before it,
// which is in step, finds such a position by walking on code by code past its
// own end, alongside a walk over the chunk's cursor's codes, until both stand
// at the same bit. From that bit on the chunk's bytes are the true ones, and
// they are copied into place. When no such bit turns up soon enough the
// chunk's work is dropped and decoding goes on from where the walk stopped.
#include "hf/parallel_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <utility>

#include "hf/table_decoder.h"

namespace tavrel::hf {
namespace {

constexpr int Cursors = 4;
constexpr std::uint64_t ChunkBits = std::uint64_t{1} << 15;
constexpr unsigned TableBits = DecodeTables::MaxBits;
// A refill leaves at least 57 bits in the window: room for four lookups.
constexpr int RunsPerStep = 4;
// How far a cursor can go past its chunk's end: a step of runs, then a code
// as long as any.
constexpr std::uint64_t MaxOvershoot = RunsPerStep * TableBits + MaxCodeLength;
// A walk takes at most this many codes to find a common bit.
constexpr int MaxWalk = 1024;
// A round covers Cursors chunks; everything it reads and writes stays within
// this much more, since a walk goes at most one code past a cursor's end.
constexpr std::uint64_t RoundBits = Cursors * ChunkBits + 2 * MaxOvershoot;
constexpr std::uint64_t WordBits = 64;
constexpr std::size_t WordBytes = 8;
// A chunk decodes to a byte per bit at most.
constexpr std::size_t ScratchBytes = ChunkBits + MaxOvershoot + WordBytes;

struct Cursor {
  std::uint64_t Position = 0;
  std::uint8_t* Out = nullptr;
  std::uint64_t End = 0;
};

struct Context {
  const DecodeTables& Tables;
  const DecodeTree& Tree;
  const BitSection& Payload;
};

std::uint64_t WindowAt(const std::uint8_t* bytes, std::uint64_t position) {
  return LoadBigEndian64(bytes + (position >> 3)) << (position & 7);
}

// One refill and RunsPerStep runs. A run of none leaves the cursor where it
// is, so the ones after it find it again; the last run says whether that
// happened.
[[gnu::always_inline]] inline std::uint64_t Step(Cursor& cursor, const std::uint8_t* bytes,
                                                 const std::uint64_t* runs) {
  std::uint64_t window = WindowAt(bytes, cursor.Position);
  std::uint64_t run = 0;
  for (int k = 0; k < RunsPerStep; ++k) {
    run = runs[window >> (WordBits - TableBits)];
    DecodeTables::StoreRun(cursor.Out, run);
    cursor.Out += DecodeTables::RunCount(run);
    const unsigned bits = DecodeTables::RunBits(run);
    window <<= bits;
    cursor.Position += bits;
  }
  return run;
}

// Decodes the code at `position`, however long, and returns where it ends.
std::uint64_t DecodeCodeAt(const Context& context, std::uint64_t position, std::uint8_t& symbol) {
  BitReader reader = BitReader(context.Payload).At(position);
  DecodeOneCode(context.Tables, context.Tree, reader, symbol);
  return reader.Position();
}

void DecodeLongCode(const Context& context, Cursor& cursor) {
  const std::uint64_t run =
      context.Tables
          .Runs()[WindowAt(context.Payload.Bytes, cursor.Position) >> (WordBits - TableBits)];
  if ((run & DecodeTables::NoRun) == 0) return;
  cursor.Position = DecodeCodeAt(context, cursor.Position, *cursor.Out++);
}

// The cursors' states are locals with fixed indexes, so that they stay in
// registers. Runs until one of them reaches its end.
template <std::size_t... K>
void RunUntilOneEnds(const Context& context, Cursor* const* active, std::index_sequence<K...>) {
  std::array<Cursor, sizeof...(K)> cursor = {*active[K]...};
  const std::uint8_t* const bytes = context.Payload.Bytes;
  const std::uint64_t* const runs = context.Tables.Runs();
  while (true) {
    const std::uint64_t stopped = (Step(cursor[K], bytes, runs) | ...);
    if ((stopped & DecodeTables::NoRun) != 0) [[unlikely]] {
      (DecodeLongCode(context, cursor[K]), ...);
    }
    if ((static_cast<int>(cursor[K].Position >= cursor[K].End) | ...)) break;
  }
  ((*active[K] = cursor[K]), ...);
}

// Runs every cursor to its end, the ones left going on without those done.
void RunToTheEnds(const Context& context, std::array<Cursor, Cursors>& cursors) {
  std::array<Cursor*, Cursors> active;
  for (int k = 0; k < Cursors; ++k) active[k] = &cursors[k];
  auto left = active.end();
  while (left != active.begin()) {
    switch (left - active.begin()) {
      case 4:
        RunUntilOneEnds(context, active.data(), std::make_index_sequence<4>());
        break;
      case 3:
        RunUntilOneEnds(context, active.data(), std::make_index_sequence<3>());
        break;
      case 2:
        RunUntilOneEnds(context, active.data(), std::make_index_sequence<2>());
        break;
      default:
        RunUntilOneEnds(context, active.data(), std::make_index_sequence<1>());
        break;
    }
    left = std::remove_if(active.begin(), left,
                          [](const Cursor* cursor) { return cursor->Position >= cursor->End; });
  }
}

// Joins a chunk's cursor to what is known for sure, which ends at or past the
// chunk's first bit: a walk from the known end and a walk over the cursor's
// codes from the chunk's first bit, each moving while it is behind, meet
// where a true code begins that the cursor decoded too. The first walk's
// codes are true and go into place, then the cursor's codes from the meeting
// point on. False when the walks do not meet within the cursor's codes or
// soon enough; `known` then ends where the first walk stopped.
bool Join(const Context& context, DecodedPrefix& known, std::uint64_t chunkStart,
          const Cursor& cursor, const std::uint8_t* decoded, std::span<std::uint8_t> out) {
  const std::size_t decodedCount = static_cast<std::size_t>(cursor.Out - decoded);
  std::uint64_t chunkAt = chunkStart;
  std::size_t chunkCodes = 0;
  std::uint8_t skipped = 0;
  for (int codes = 0; known.Position != chunkAt; ++codes) {
    if (codes == MaxWalk) return false;
    if (known.Position < chunkAt) {
      known.Position = DecodeCodeAt(context, known.Position, out[known.Count++]);
    } else {
      if (chunkCodes == decodedCount) return false;
      chunkAt = DecodeCodeAt(context, chunkAt, skipped);
      ++chunkCodes;
    }
  }
  const std::size_t taken = decodedCount - chunkCodes;
  std::memcpy(out.data() + known.Count, decoded + chunkCodes, taken);
  known.Count += taken;
  known.Position = cursor.Position;
  return true;
}

}  // namespace

bool CanDecodeFromSeveralPlaces(const DecodeTables& tables) {
  return tables.Complete() && tables.Bits() == TableBits;
}

DecodedPrefix DecodeFromSeveralPlaces(const DecodeTables& tables, const DecodeTree& tree,
                                      const BitSection& payload, std::span<std::uint8_t> out) {
  const Context context{tables, tree, payload};
  DecodedPrefix known;
  // Each round must stay inside the payload's bits, with a word to load past
  // any position, and inside the output, at a byte per bit at most.
  const auto roundFits = [&] {
    return known.Position + RoundBits + WordBits <= payload.BitCount &&
           known.Count + RoundBits + WordBytes <= out.size();
  };
  if (!roundFits()) return known;

  std::unique_ptr<std::uint8_t[]> scratch(new std::uint8_t[(Cursors - 1) * ScratchBytes]);
  while (roundFits()) {
    std::array<Cursor, Cursors> cursors;
    for (int k = 0; k < Cursors; ++k) {
      cursors[k].Position = known.Position + k * ChunkBits;
      cursors[k].End = cursors[k].Position + ChunkBits;
      cursors[k].Out = k == 0 ? out.data() + known.Count : scratch.get() + (k - 1) * ScratchBytes;
    }
    RunToTheEnds(context, cursors);

    known.Position = cursors[0].Position;
    known.Count = static_cast<std::size_t>(cursors[0].Out - out.data());
    for (int k = 1; k < Cursors; ++k) {
      const std::uint8_t* const decoded = scratch.get() + (k - 1) * ScratchBytes;
      const std::uint64_t chunkStart = cursors[k].End - ChunkBits;
      if (!Join(context, known, chunkStart, cursors[k], decoded, out)) {
        ++known.ChunksDropped;
        break;
      }
      ++known.ChunksJoined;
    }
  }
  return known;
}

}  // namespace tavrel::hf
