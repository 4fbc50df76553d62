/*
 * Lays out one finished block at the end of the caller's buffer: header, a length byte for each
 * byte value, the codes themselves, then the payload. All sizes are worked out from the counts
 * before the buffer is touched, so a refused call leaves it as it was. WriteBlock then grows the
 * buffer once and fills the sections from front to back.
 */
#include "hf/block_writer.h"

#include <cstdint>
#include <optional>

#include "hf/bit_writer.h"
#include "hf/payload_writer.h"
#include "large_buffer.h"
#include "little_endian.h"

namespace tavrel::hf {
namespace {

constexpr auto SignedInt32Max = static_cast<std::int64_t>(Int32Max);

// The sizes of a block, all of which the header's signed 32-bit fields hold.
struct BlockSizes {
  std::int64_t CodeBytes = 0;
  std::int64_t PayloadBits = 0;
  std::int64_t PayloadBytes = 0;
  std::int64_t Block = 0;
};

std::optional<BlockSizes> MeasureBlock(const ByteCounts& counts, const CodeBook& book) {
  std::int64_t codeBits = 0;
  BlockSizes sizes;
  for (int s = 0; s < Symbols; ++s) {
    codeBits += book.Codes[s].Length;
    sizes.PayloadBits += static_cast<std::int64_t>(counts[s]) * book.Codes[s].Length;
  }
  // The bit count needs its own check because the header stores it as such: 2^31 bits are too
  // many, though they fill only 2^28 bytes.
  if (sizes.PayloadBits > SignedInt32Max) return std::nullopt;
  sizes.CodeBytes = SectionBytes(codeBits);
  sizes.PayloadBytes = SectionBytes(sizes.PayloadBits);
  sizes.Block = static_cast<std::int64_t>(TablesEnd) + sizes.CodeBytes + sizes.PayloadBytes;
  if (sizes.Block > SignedInt32Max) return std::nullopt;
  return sizes;
}

void WriteHeader(std::uint8_t* out, const BlockSizes& sizes, std::size_t dataSize) {
  StoreI32(out + BlockSizeOffset, static_cast<std::int32_t>(sizes.Block));
  StoreI32(out + DataSizeOffset, static_cast<std::int32_t>(dataSize));
  StoreU32(out + MagicOffset, Magic);
  StoreI32(out + PayloadBitsOffset, static_cast<std::int32_t>(sizes.PayloadBits));
  StoreI32(out + DataSizeCopyOffset, static_cast<std::int32_t>(dataSize));
}

void WriteCodeLengths(std::uint8_t* out, const CodeBook& book) {
  for (int s = 0; s < Symbols; ++s) {
    // A complete code for 256 values is at most 255 bits long, so a length fits its byte; 0 marks
    // a value without a code.
    out[s] = static_cast<std::uint8_t>(book.Codes[s].Length);
  }
}

// Every code in ascending order of byte value; a value without a code adds nothing.
void WriteCodeSection(BitWriter& writer, const CodeBook& book) {
  for (const Code& code : book.Codes) writer.Put(code);
  writer.Finish();
}

std::uint64_t BitsOf(const ByteCounts& counts, const CodeBook& book) {
  std::uint64_t bits = 0;
  for (int s = 0; s < Symbols; ++s) bits += counts[s] * book.Codes[s].Length;
  return bits;
}

}  // namespace

HfStatus WriteBlock(ByteView data, const HalfCounts& halves, const CodeBook& book, Bytes& block) {
  // Empty data and data of one repeated value end here, as BuildHuffCodes gives them no codes.
  if (book.Distinct < 2) return HfStatus::NoCode;
  const ByteCounts counts = halves.Total();
  const std::optional<BlockSizes> sizes = MeasureBlock(counts, book);
  if (!sizes) return HfStatus::TooLarge;

  // The bit writers store whole words, so the block gets room for one more
  // word while it is written.
  const std::size_t start = block.size();
  const std::size_t blockSize = static_cast<std::size_t>(sizes->Block);
  ResizeLarge(block, start + blockSize + WordSlack);
  std::uint8_t* const out = block.data() + start;

  WriteHeader(out, *sizes, data.size());
  WriteCodeLengths(out + HeaderSize, book);
  BitWriter codeSection(out + TablesEnd, blockSize + WordSlack - TablesEnd);
  WriteCodeSection(codeSection, book);

  // The payload has to come after the code section, whose last whole-word store can spill into the
  // payload's first bytes.
  const std::size_t payloadStart = TablesEnd + static_cast<std::size_t>(sizes->CodeBytes);
  BitWriter payload(out + payloadStart, blockSize + WordSlack - payloadStart);
  // The first half's counts times their code lengths give the payload bit where the second half
  // begins. CountHalves cuts at size / 2 as well, and the two cuts must agree.
  const PayloadSplit split{data.size() / 2, BitsOf(halves.First, book)};
  WritePayload(data, counts, book, split, payload);
  payload.Finish();

  block.resize(start + blockSize);
  return HfStatus::Ok;
}

}  // namespace tavrel::hf
