#include "formats/hf/payload_writer.h"

#include <cmath>

#include "formats/hf/code_tables.h"
#include "formats/hf/x86_features.h"

#ifdef TAVREL_HF_X86_COPIES
#include <immintrin.h>
#endif

namespace tavrel::hf {
namespace {

// A group of codes goes into the accumulator together and leaves it with one
// store. Groups are sized so that a group of typical codes fits; one holding a
// longer code goes out code by code instead.
constexpr unsigned GroupBits = 56;  // what a flushed accumulator always has room for
constexpr int MaxSymbolGroup = 8;
constexpr int MaxPairGroup = 4;
// Coding two bytes per lookup pays for filling a table of byte pairs only on
// larger data.
constexpr std::size_t PairTableWorthIt = std::size_t{64} << 10;

// The most codes a group can hold when groups of typical codes are to fit:
// the mean of their lengths and three standard deviations, taking the codes
// as independent, within what a flushed accumulator has room for.
int GroupThatFits(const ByteCounts& counts, const CodeBook& book, std::uint64_t total,
                  int codesPerItem, int maxItems) {
  double sum = 0;
  double sumOfSquares = 0;
  for (int s = 0; s < Symbols; ++s) {
    const double length = book.Codes[s].Length;
    sum += static_cast<double>(counts[s]) * length;
    sumOfSquares += static_cast<double>(counts[s]) * length * length;
  }
  const double mean = sum / static_cast<double>(total);
  const double variance = std::max(0.0, sumOfSquares / static_cast<double>(total) - mean * mean);
  for (int items = maxItems; items > 1; --items) {
    const double codes = items * codesPerItem;
    if (codes * mean + 3 * std::sqrt(codes * variance) <= GroupBits) return items;
  }
  return 1;
}

// Codes one at a time, each as long as it is: for groups too long to share a
// flush. Kept out of line, away from the fast loops' registers.
[[gnu::noinline]] void PutEach(BitWriter& writer, const std::uint8_t* bytes, std::size_t count,
                               const CodeBook& book) {
  for (std::size_t i = 0; i < count; ++i) writer.Put(book.Codes[bytes[i]]);
}

// The loops below work on local BitWriters whose addresses are never taken:
// no store of an output byte can touch them, so they stay in registers. The
// slow path gets a copy of its own.
[[gnu::always_inline]] inline void PutEachAside(BitWriter& writer, const std::uint8_t* bytes,
                                                std::size_t count, const CodeBook& book) {
  BitWriter aside = writer;
  PutEach(aside, bytes, count, book);
  writer = aside;
}

template <int Group>
[[gnu::always_inline]] inline void PutSymbolGroup(BitWriter& writer, const std::uint8_t* in,
                                                  const SymbolTable& codes, const CodeBook& book) {
  std::array<unsigned, Group> lengths;
  unsigned total = writer.Pending();
  for (int k = 0; k < Group; ++k) total += lengths[k] = codes.Length[in[k]];
  if (total >= 64) [[unlikely]] {
    PutEachAside(writer, in, Group, book);
    return;
  }
  for (int k = 0; k < Group; ++k) writer.Add(codes.Bits[in[k]], lengths[k]);
  writer.Flush();
}

template <int Group>
void WriteBySymbol(ByteView data, const SymbolTable& codes, const CodeBook& book,
                   BitWriter& sectionWriter) {
  BitWriter writer = sectionWriter;
  const std::uint8_t* in = data.data();
  const std::uint8_t* const end = in + data.size();
  const std::uint8_t* const groupsEnd = in + data.size() / Group * Group;
  for (; in != groupsEnd; in += Group) PutSymbolGroup<Group>(writer, in, codes, book);
  PutEachAside(writer, in, static_cast<std::size_t>(end - in), book);
  sectionWriter = writer;
}

// For a group too long to share a flush: pair by pair, and a pair too long
// for one code by code.
[[gnu::noinline]] void PutPairByPair(BitWriter& writer, const std::uint8_t* bytes,
                                     std::size_t count, PairCodes pairs, const CodeBook& book) {
  for (std::size_t at = 0; at < count; at += 2) {
    const unsigned pair = PairCodes::PairAt(bytes + at);
    const unsigned length = pairs.Length()[pair];
    if (writer.Pending() + length < 64) {
      writer.Add(pairs.Bits[pair], length);
      writer.Flush();
    } else {
      PutEach(writer, bytes + at, 2, book);
    }
  }
}

template <int Group>
[[gnu::always_inline]] inline void PutPairGroup(BitWriter& writer, const std::uint8_t* in,
                                                PairCodes pairs, const CodeBook& book) {
  std::array<unsigned, Group> pair;
  std::array<unsigned, Group> lengths;
  unsigned total = writer.Pending();
  for (int k = 0; k < Group; ++k) {
    pair[k] = PairCodes::PairAt(in + 2 * k);
    total += lengths[k] = pairs.Length()[pair[k]];
  }
  if (total >= 64) [[unlikely]] {
    BitWriter aside = writer;
    PutPairByPair(aside, in, 2 * Group, pairs, book);
    writer = aside;
    return;
  }
  for (int k = 0; k < Group; ++k) writer.Add(pairs.Bits[pair[k]], lengths[k]);
  writer.Flush();
}

// The front part's whole-word stores keep this far from the back part's first
// byte, farther than one group can reach, however long its codes.
constexpr std::size_t FrontMargin = 512;

// The front part's last codes share a byte with the back part's first, and
// their word stores would reach into the back part: they are written aside,
// then copied up to the back part's first byte and ORed into that one.
void FinishFront(BitWriter front, const std::uint8_t* in, const std::uint8_t* end,
                 const CodeBook& book, const std::uint8_t* backFirst) {
  std::array<std::uint8_t, FrontMargin + 2 * WordSlack> aside{};
  BitWriter tail = front.MovedTo(aside.data(), aside.size());
  PutEach(tail, in, static_cast<std::size_t>(end - in), book);
  const std::size_t bytes = tail.Finish();
  std::uint8_t* const out = front.Next();
  for (std::size_t i = 0; i < bytes; ++i) {
    if (out + i < backFirst) {
      out[i] = aside[i];
    } else {
      out[i] |= aside[i];
    }
  }
}

// The two parts are independent chains of work, so coding them side by side
// keeps the processor busy while either waits on its accumulator.
template <int Group>
[[gnu::always_inline]] inline void WriteByPairWith(PairCodes pairs, ByteView data,
                                                   const CodeBook& book, const PayloadSplit& split,
                                                   BitWriter& sectionWriter) {
  constexpr std::size_t GroupBytes = 2 * Group;
  BitWriter front = sectionWriter;
  BitWriter back = sectionWriter.At(split.BackStart);
  // The byte the parts share starts out empty, whatever the memory held.
  back.Flush();
  const std::uint8_t* const backFirst = back.Next();
  const std::uint8_t* const frontLimit =
      back.Next() - std::min<std::size_t>(FrontMargin, back.Next() - front.Next());

  const std::uint8_t* in = data.data();
  const std::size_t backOffset = split.Byte;
  const std::size_t frontGroups = split.Byte / GroupBytes;
  const std::size_t backGroups = (data.size() - split.Byte) / GroupBytes;
  const std::uint8_t* const bothEnd = in + std::min(frontGroups, backGroups) * GroupBytes;
  const auto putBoth = [&] {
    PutPairGroup<Group>(front, in, pairs, book);
    PutPairGroup<Group>(back, in + backOffset, pairs, book);
  };
  // Groups go out in runs that cannot take the front part past its limit,
  // however long their codes, so that only each run looks at the limit.
  constexpr std::size_t MostGroupBytes = (GroupBytes * MaxCodeLength + 7) / 8;
  for (;;) {
    const auto room = static_cast<std::size_t>(frontLimit - front.Next());
    const std::size_t groups =
        std::min(room / MostGroupBytes, static_cast<std::size_t>(bothEnd - in) / GroupBytes);
    if (groups == 0) break;
    for (const std::uint8_t* const runEnd = in + groups * GroupBytes; in != runEnd;
         in += GroupBytes) {
      putBoth();
    }
  }
  for (; in != bothEnd && front.Next() < frontLimit; in += GroupBytes) putBoth();

  const std::uint8_t* inBack = in + backOffset;
  const std::uint8_t* const backEnd = data.data() + data.size();
  for (const std::uint8_t* groupsEnd = data.data() + backOffset + backGroups * GroupBytes;
       inBack != groupsEnd; inBack += GroupBytes) {
    PutPairGroup<Group>(back, inBack, pairs, book);
  }
  PutEachAside(back, inBack, static_cast<std::size_t>(backEnd - inBack), book);

  for (const std::uint8_t* groupsEnd = data.data() + frontGroups * GroupBytes;
       in != groupsEnd && front.Next() < frontLimit; in += GroupBytes) {
    PutPairGroup<Group>(front, in, pairs, book);
  }
  FinishFront(front, in, data.data() + split.Byte, book, backFirst);
  // When the back part ended in a byte the front part's bits share, only
  // memory holds them both.
  back.Reload();
  sectionWriter = back;
}

#ifdef TAVREL_HF_X86_COPIES
template <int Group>
HF_BMI2_TARGET void WriteByPairBmi2(PairCodes pairs, ByteView data, const CodeBook& book,
                                    const PayloadSplit& split, BitWriter& writer) {
  WriteByPairWith<Group>(pairs, data, book, split, writer);
}
#endif

template <int Group>
void WriteByPairPortable(PairCodes pairs, ByteView data, const CodeBook& book,
                         const PayloadSplit& split, BitWriter& writer) {
  WriteByPairWith<Group>(pairs, data, book, split, writer);
}

template <int Group>
void WriteByPair(PairCodes pairs, ByteView data, const CodeBook& book, const PayloadSplit& split,
                 BitWriter& writer) {
#ifdef TAVREL_HF_X86_COPIES
  if (HasBmi2()) {
    WriteByPairBmi2<Group>(pairs, data, book, split, writer);
    return;
  }
#endif
  WriteByPairPortable<Group>(pairs, data, book, split, writer);
}

template <int... Groups>
void WriteBySymbolGroups(int group, ByteView data, const SymbolTable& codes, const CodeBook& book,
                         BitWriter& writer, std::integer_sequence<int, Groups...>) {
  ((group == Groups + 1 ? WriteBySymbol<Groups + 1>(data, codes, book, writer) : void()), ...);
}

template <int... Groups>
void WriteByPairGroups(int group, PairCodes pairs, ByteView data, const CodeBook& book,
                       const PayloadSplit& split, BitWriter& writer,
                       std::integer_sequence<int, Groups...>) {
  ((group == Groups + 1 ? WriteByPair<Groups + 1>(pairs, data, book, split, writer) : void()), ...);
}

// Codes that all take a byte: the payload is the data with each byte
// replaced by its code, at any size as fast as a copy that looks each byte up.
constexpr unsigned ByteCodeLength = 8;

std::optional<std::array<std::uint8_t, Symbols>> ByteCodes(const ByteCounts& counts,
                                                           const CodeBook& book) {
  std::array<std::uint8_t, Symbols> codes{};
  for (int s = 0; s < Symbols; ++s) {
    if (counts[s] == 0) continue;
    const Code& code = book.Codes[s];
    if (code.Length != ByteCodeLength) return std::nullopt;
    codes[s] = static_cast<std::uint8_t>(code.Words[0] >> (64 - ByteCodeLength));
  }
  return codes;
}

void MapBytesPortable(const std::uint8_t* codes, ByteView data, std::uint8_t* out) {
  for (std::size_t i = 0; i < data.size(); ++i) out[i] = codes[data[i]];
}

#ifdef TAVREL_HF_X86_COPIES
// A vector of 64 bytes at a time: each half of the table answers for the
// bytes below 128 or from 128 on, and the top bit of each byte picks.
HF_AVX512_VBMI_TARGET void MapBytesVbmi(const std::uint8_t* codes, ByteView data,
                                        std::uint8_t* out) {
  constexpr std::size_t VectorBytes = 64;
  const __m512i low0 = _mm512_loadu_si512(codes);
  const __m512i low1 = _mm512_loadu_si512(codes + VectorBytes);
  const __m512i high0 = _mm512_loadu_si512(codes + 2 * VectorBytes);
  const __m512i high1 = _mm512_loadu_si512(codes + 3 * VectorBytes);
  std::size_t at = 0;
  for (; at + VectorBytes <= data.size(); at += VectorBytes) {
    const __m512i bytes = _mm512_loadu_si512(data.data() + at);
    const __m512i low = _mm512_permutex2var_epi8(low0, bytes, low1);
    const __m512i high = _mm512_permutex2var_epi8(high0, bytes, high1);
    _mm512_storeu_si512(out + at, _mm512_mask_blend_epi8(_mm512_movepi8_mask(bytes), low, high));
  }
  MapBytesPortable(codes, data.subspan(at), out + at);
}
#endif

void MapBytes(const std::uint8_t* codes, ByteView data, std::uint8_t* out) {
#ifdef TAVREL_HF_X86_COPIES
  if (HasAvx512Vbmi()) {
    MapBytesVbmi(codes, data, out);
    return;
  }
#endif
  MapBytesPortable(codes, data, out);
}

}  // namespace

PayloadCoder::PayloadCoder(const ByteCounts& counts, const CodeBook& book)
    : book_(book), symbols_(book), byteCodes_(ByteCodes(counts, book)) {
  if (byteCodes_) return;
  std::uint64_t total = 0;
  for (const std::uint64_t count : counts) total += count;
  if (total >= PairTableWorthIt) {
    pairs_.emplace(symbols_, counts);
    group_ = GroupThatFits(counts, book, total, 2, MaxPairGroup);
  } else {
    group_ = GroupThatFits(counts, book, total, 1, MaxSymbolGroup);
  }
}

void PayloadCoder::Write(ByteView data, const PayloadSplit& split, BitWriter& writer) const {
  // Every piece of such data starts at a whole byte.
  if (byteCodes_) {
    MapBytes(byteCodes_->data(), data, writer.TakeBytes(data.size()));
  } else if (pairs_) {
    WriteByPairGroups(group_, pairs_->Codes(), data, book_, split, writer,
                      std::make_integer_sequence<int, MaxPairGroup>());
  } else {
    WriteBySymbolGroups(group_, data, symbols_, book_, writer,
                        std::make_integer_sequence<int, MaxSymbolGroup>());
  }
}

}  // namespace tavrel::hf
