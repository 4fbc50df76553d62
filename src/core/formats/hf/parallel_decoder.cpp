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
#include "formats/hf/parallel_decoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "formats/hf/table_decoder.h"
#include "formats/hf/x86_features.h"

namespace tavrel::hf {
namespace {

constexpr int Cursors = 5;
constexpr std::uint64_t ChunkBits = std::uint64_t{1} << 15;
// Near the end the chunks get shorter, down to this, so that little is left
// for a single cursor.
constexpr std::uint64_t MinChunkBits = std::uint64_t{1} << 11;
constexpr unsigned TableBits = DecodeTables::MaxBits;
// A refill leaves at least 57 bits in the window: room for four lookups,
// wide ones too.
constexpr int RunsPerStep = 4;
static_assert(RunsPerStep * DecodeTables::WideBits <= 64 - 7);
// How far a cursor can go past its chunk's end: a step of runs, then a code
// as long as any.
constexpr std::uint64_t MaxOvershoot = RunsPerStep * DecodeTables::WideBits + MaxCodeLength;
// A walk takes at most this many codes to find a common bit.
constexpr int MaxWalk = 1024;
// Everything a round reads and writes stays within this much past its chunks,
// since a walk goes at most one code past a cursor's end.
constexpr std::uint64_t RoundSlack = 2 * MaxOvershoot;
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

// The runs the cursors take: over MaxBits, each entry holding the bits it
// takes, or wide ones, whose bits a table of their own holds too.
template <bool Wide>
struct Runs {
  static constexpr unsigned Bits = Wide ? DecodeTables::WideBits : DecodeTables::MaxBits;

  explicit Runs(const DecodeTables& tables)
      : Entries(Wide ? tables.WideRuns() : tables.Runs()),
        Counts(Wide ? tables.WideRunCounts() : tables.RunCounts()),
        BitsTaken(Wide ? tables.WideRunBits() : nullptr) {}

  static std::uint64_t IndexOf(std::uint64_t window) { return window >> (WordBits - Bits); }

  // The run's byte of bits, which the window moves by.
  [[gnu::always_inline]] std::uint64_t Take(std::uint64_t index, std::uint8_t*& out) const {
    const std::uint64_t run = Entries[index];
    DecodeTables::StoreRun(out, run);
    out += Counts[index];
    if constexpr (Wide) {
      return BitsTaken[index];
    } else {
      return run;
    }
  }

  const std::uint64_t* Entries;
  const std::uint8_t* Counts;
  const std::uint8_t* BitsTaken;
};

// One refill and RunsPerStep runs for each cursor. A window gets a marker bit
// at its far end, below every bit the runs can look at: how far it has moved
// up after them is how many bits they took. A run of none takes none, so the
// ones after it find it again; the last run says whether that happened. The
// cursors' runs are interleaved in the order written: their chains of
// lookups are independent, and a processor overlaps them best when each
// comes up beside the others rather than one after another.
template <bool Wide, std::size_t N>
[[gnu::always_inline]] inline std::array<std::uint64_t, N> Steps(std::array<Cursor, N>& cursor,
                                                                 const std::uint8_t* bytes,
                                                                 const Runs<Wide>& runs) {
  std::array<std::uint64_t, N> window;
  std::array<std::uint64_t, N> taken{};
  for (std::size_t c = 0; c < N; ++c) window[c] = WindowAt(bytes, cursor[c].Position) | 1;
  for (int k = 0; k < RunsPerStep; ++k) {
    for (std::size_t c = 0; c < N; ++c) {
      taken[c] = runs.Take(Runs<Wide>::IndexOf(window[c]), cursor[c].Out);
      window[c] <<= DecodeTables::RunShift(taken[c]);
    }
  }
  for (std::size_t c = 0; c < N; ++c) {
    cursor[c].Position += static_cast<unsigned>(std::countr_zero(window[c]));
  }
  return taken;
}

// Decodes the code at `position`, however long, and returns where it ends.
// The tree is complete, so every entry that ends no code leads on.
std::uint64_t DecodeCodeAt(const Context& context, std::uint64_t position, std::uint8_t& symbol) {
  const DecodeTables& tables = context.Tables;
  DecodeTables::FirstCode entry =
      tables.First()[WindowAt(context.Payload.Bytes, position) >> (WordBits - TableBits)];
  unsigned bits = TableBits;
  while (entry.Length == 0) {
    position += bits;
    const DecodeTables::SubTable sub = tables.SubTableOf(entry.Node);
    if (sub.Bits == 0) {
      BitReader reader = BitReader(context.Payload).At(position);
      DecodeLongCode(tables, context.Tree, reader, entry.Node, symbol);
      return reader.Position();
    }
    bits = sub.Bits;
    entry =
        tables.Sub()[sub.Offset + (WindowAt(context.Payload.Bytes, position) >> (WordBits - bits))];
  }
  symbol = entry.Symbol;
  return position + entry.Length;
}

// For a cursor whose runs stopped at a code longer than they are.
void DecodeLongCodeAtCursor(const Context& context, Cursor& cursor) {
  cursor.Position = DecodeCodeAt(context, cursor.Position, *cursor.Out++);
}

// The cursors' states are locals with fixed indexes, so that they stay in
// registers. Runs until one of them reaches its end.
template <bool Wide, std::size_t... K>
[[gnu::always_inline]] inline void RunUntilOneEnds(const Context& context, Cursor* const* active,
                                                   std::index_sequence<K...>) {
  std::array<Cursor, sizeof...(K)> cursor = {*active[K]...};
  const std::uint8_t* const bytes = context.Payload.Bytes;
  const Runs<Wide> runs(context.Tables);
  while (true) {
    const std::array<std::uint64_t, sizeof...(K)> taken = Steps<Wide>(cursor, bytes, runs);
    if (((taken[K] | ...) & DecodeTables::NoRun) != 0) [[unlikely]] {
      (((taken[K] & DecodeTables::NoRun) != 0 ? DecodeLongCodeAtCursor(context, cursor[K])
                                              : void()),
       ...);
    }
    if ((static_cast<int>(cursor[K].Position >= cursor[K].End) | ...)) break;
  }
  ((*active[K] = cursor[K]), ...);
}

template <bool Wide, std::size_t... Counts>
[[gnu::always_inline]] inline void RunSome(std::size_t count, const Context& context,
                                           Cursor* const* active, std::index_sequence<Counts...>) {
  ((count == Counts + 1
        ? RunUntilOneEnds<Wide>(context, active, std::make_index_sequence<Counts + 1>())
        : void()),
   ...);
}

// Runs every cursor to its end, the ones left going on without those done.
template <bool Wide>
[[gnu::always_inline]] inline void RunToTheEndsOver(const Context& context,
                                                    std::array<Cursor, Cursors>& cursors) {
  std::array<Cursor*, Cursors> active;
  for (int k = 0; k < Cursors; ++k) active[k] = &cursors[k];
  auto left = active.end();
  while (left != active.begin()) {
    RunSome<Wide>(static_cast<std::size_t>(left - active.begin()), context, active.data(),
                  std::make_index_sequence<Cursors>());
    left = std::remove_if(active.begin(), left,
                          [](const Cursor* cursor) { return cursor->Position >= cursor->End; });
  }
}

[[gnu::always_inline]] inline void RunToTheEndsWith(const Context& context,
                                                    std::array<Cursor, Cursors>& cursors) {
  if (context.Tables.WideRuns() != nullptr) {
    RunToTheEndsOver<true>(context, cursors);
  } else {
    RunToTheEndsOver<false>(context, cursors);
  }
}

#ifdef TAVREL_HF_X86_COPIES
HF_BMI2_TARGET void RunToTheEndsBmi2(const Context& context, std::array<Cursor, Cursors>& cursors) {
  RunToTheEndsWith(context, cursors);
}
#endif

void RunToTheEndsPortable(const Context& context, std::array<Cursor, Cursors>& cursors) {
  RunToTheEndsWith(context, cursors);
}

void RunToTheEnds(const Context& context, std::array<Cursor, Cursors>& cursors) {
#ifdef TAVREL_HF_X86_COPIES
  if (HasBmi2()) {
    RunToTheEndsBmi2(context, cursors);
    return;
  }
#endif
  RunToTheEndsPortable(context, cursors);
}

// Walks from the known end and over the codes decoded from `from` on, each
// walk moving while it is behind, until both stand at the same bit: there a
// true code begins that the other decoding decoded too. The known walk's
// codes are true and go into `out`. Returns how many of the other
// decoding's `count` codes lie before the meeting bit; nothing when the walks
// do not meet within them, soon enough, or within `out`, and `known` then
// ends where its walk stopped.
std::optional<std::size_t> Meet(const Context& context, DecodedPrefix& known, std::uint64_t from,
                                std::size_t count, std::span<std::uint8_t> out) {
  std::uint64_t otherAt = from;
  std::size_t otherCodes = 0;
  std::uint8_t skipped = 0;
  for (int codes = 0; known.Position != otherAt; ++codes) {
    if (codes == MaxWalk) return std::nullopt;
    if (known.Position < otherAt) {
      if (known.Count == out.size()) return std::nullopt;
      known.Position = DecodeCodeAt(context, known.Position, out[known.Count++]);
    } else {
      if (otherCodes == count) return std::nullopt;
      otherAt = DecodeCodeAt(context, otherAt, skipped);
      ++otherCodes;
    }
  }
  return otherCodes;
}

// Joins a chunk's cursor to what is known for sure, which ends at or past the
// chunk's first bit: from where they meet on, the cursor's codes are true and
// are copied into place. False when they do not meet.
bool Join(const Context& context, DecodedPrefix& known, std::uint64_t chunkStart,
          const Cursor& cursor, const std::uint8_t* decoded, std::span<std::uint8_t> out) {
  const std::size_t decodedCount = static_cast<std::size_t>(cursor.Out - decoded);
  const std::optional<std::size_t> before = Meet(context, known, chunkStart, decodedCount, out);
  if (!before) return false;
  const std::size_t taken = decodedCount - *before;
  std::memcpy(out.data() + known.Count, decoded + *before, taken);
  known.Count += taken;
  known.Position = cursor.Position;
  return true;
}

}  // namespace

bool CanDecodeFromSeveralPlaces(const DecodeTables& tables) {
  return tables.Complete() && tables.Bits() == TableBits && tables.FirstBits() == TableBits;
}

DecodedPrefix DecodeFromSeveralPlaces(const DecodeTables& tables, const DecodeTree& tree,
                                      const BitSection& payload, std::uint64_t from,
                                      std::span<std::uint8_t> out) {
  const Context context{tables, tree, payload};
  DecodedPrefix known;
  known.Position = from;
  // A round's chunks, their slack and a word loaded past any position stay
  // inside the payload's bits, and inside the output, at a byte per bit at most.
  const auto chunkThatFits = [&] {
    const std::uint64_t bitsLeft = payload.BitCount - std::min(payload.BitCount, known.Position);
    const std::uint64_t bytesLeft = out.size() - known.Count;
    const std::uint64_t room = std::min(bitsLeft, bytesLeft);
    if (room < RoundSlack + WordBits) return std::uint64_t{0};
    // Whole words: codes whose lengths all divide 64 then keep the chunks in step.
    return std::min(ChunkBits, (room - RoundSlack - WordBits) / Cursors / WordBits * WordBits);
  };
  if (chunkThatFits() < MinChunkBits) return known;

  std::unique_ptr<std::uint8_t[]> scratch(new std::uint8_t[(Cursors - 1) * ScratchBytes]);
  for (std::uint64_t chunk = chunkThatFits(); chunk >= MinChunkBits; chunk = chunkThatFits()) {
    std::array<Cursor, Cursors> cursors;
    for (int k = 0; k < Cursors; ++k) {
      cursors[k].Position = known.Position + k * chunk;
      cursors[k].End = cursors[k].Position + chunk;
      cursors[k].Out = k == 0 ? out.data() + known.Count : scratch.get() + (k - 1) * ScratchBytes;
    }
    RunToTheEnds(context, cursors);

    known.Position = cursors[0].Position;
    known.Count = static_cast<std::size_t>(cursors[0].Out - out.data());
    for (int k = 1; k < Cursors; ++k) {
      const std::uint8_t* const decoded = scratch.get() + (k - 1) * ScratchBytes;
      if (!Join(context, known, cursors[k].End - chunk, cursors[k], decoded, out)) {
        ++known.ChunksDropped;
        break;
      }
      ++known.ChunksJoined;
    }
  }
  return known;
}

void DecodeOnTo(const DecodeTables& tables, const DecodeTree& tree, const BitSection& payload,
                std::uint64_t bit, DecodedPrefix& known, std::span<std::uint8_t> out) {
  const Context context{tables, tree, payload};
  while (known.Position < bit && known.Count < out.size()) {
    known.Position = DecodeCodeAt(context, known.Position, out[known.Count++]);
  }
}

std::optional<std::size_t> MeetDecodedFrom(const DecodeTables& tables, const DecodeTree& tree,
                                           const BitSection& payload, DecodedPrefix& known,
                                           std::uint64_t from, std::size_t count,
                                           std::span<std::uint8_t> out) {
  return Meet(Context{tables, tree, payload}, known, from, count, out);
}

}  // namespace tavrel::hf
