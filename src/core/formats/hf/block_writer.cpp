#include "formats/hf/block_writer.h"

#include <cstring>

#include "base/large_buffer.h"
#include "base/little_endian.h"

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

std::uint64_t BitsOf(const ByteCounts& counts, const CodeBook& book) {
  std::uint64_t bits = 0;
  for (int s = 0; s < Symbols; ++s) bits += counts[s] * book.Codes[s].Length;
  return bits;
}

std::optional<BlockSizes> MeasureBlock(const ByteCounts& counts, const CodeBook& book) {
  std::int64_t codeBits = 0;
  for (const Code& code : book.Codes) codeBits += code.Length;
  BlockSizes sizes;
  sizes.PayloadBits = static_cast<std::int64_t>(BitsOf(counts, book));
  if (sizes.PayloadBits > SignedInt32Max) return std::nullopt;
  sizes.CodeBytes = SectionBytes(codeBits);
  sizes.PayloadBytes = SectionBytes(sizes.PayloadBits);
  sizes.Block = static_cast<std::int64_t>(TablesEnd) + sizes.CodeBytes + sizes.PayloadBytes;
  if (sizes.Block > SignedInt32Max) return std::nullopt;
  return sizes;
}

void WriteHeader(std::uint8_t* out, const BlockSizes& sizes, std::uint64_t dataSize) {
  StoreI32(out + BlockSizeOffset, static_cast<std::int32_t>(sizes.Block));
  StoreI32(out + DataSizeOffset, static_cast<std::int32_t>(dataSize));
  StoreU32(out + MagicOffset, Magic);
  StoreI32(out + PayloadBitsOffset, static_cast<std::int32_t>(sizes.PayloadBits));
  StoreI32(out + DataSizeCopyOffset, static_cast<std::int32_t>(dataSize));
}

void WriteCodeLengths(std::uint8_t* out, const CodeBook& book) {
  for (int s = 0; s < Symbols; ++s) {
    out[s] = static_cast<std::uint8_t>(book.Codes[s].Length);
  }
}

// Every code in ascending order of byte value; a value without a code adds nothing.
void WriteCodeSection(BitWriter& writer, const CodeBook& book) {
  for (const Code& code : book.Codes) writer.Put(code);
  writer.Finish();
}

}  // namespace

BlockWriter::BlockWriter(std::size_t pieces) : counts_(pieces), sizes_(pieces) {}

void BlockWriter::Count(std::size_t k, ByteView piece) {
  counts_[k] = CountHalves(piece);
  sizes_[k] = piece.size();
}

ByteCounts BlockWriter::Total() const {
  ByteCounts total{};
  for (const HalfCounts& counts : counts_) {
    const ByteCounts piece = counts.Total();
    for (int s = 0; s < Symbols; ++s) total[s] += piece[s];
  }
  return total;
}

HfStatus BlockWriter::Plan() { return Plan(BuildHuffCodes(Total())); }

HfStatus BlockWriter::Plan(const CodeBook& book) {
  book_ = book;
  if (book_.Distinct < 2) return HfStatus::NoCode;
  std::uint64_t dataSize = 0;
  starts_.assign(1, 0);
  secondHalves_.clear();
  for (std::size_t k = 0; k < counts_.size(); ++k) {
    const std::uint64_t first = BitsOf(counts_[k].First, book_);
    secondHalves_.push_back(starts_.back() + first);
    starts_.push_back(secondHalves_.back() + BitsOf(counts_[k].Second, book_));
    dataSize += sizes_[k];
  }
  const ByteCounts total = Total();
  if (dataSize > Int32Max) return HfStatus::TooLarge;
  const std::optional<BlockSizes> sizes = MeasureBlock(total, book_);
  if (!sizes) return HfStatus::TooLarge;
  blockSize_ = static_cast<std::size_t>(sizes->Block);

  // The bit writer stores whole words, so the head gets room for one more
  // word while it is written.
  const std::size_t headSize = TablesEnd + static_cast<std::size_t>(sizes->CodeBytes);
  head_.assign(headSize + WordSlack, 0);
  WriteHeader(head_.data(), *sizes, dataSize);
  WriteCodeLengths(head_.data() + HeaderSize, book_);
  BitWriter codeSection(head_.data() + TablesEnd, head_.size() - TablesEnd);
  WriteCodeSection(codeSection, book_);
  head_.resize(headSize);

  coder_.emplace(total, book_);
  return HfStatus::Ok;
}

// The writer stands where piece k's codes begin, in the section of the whole
// payload or in one of the piece's own that starts at the same bit of a byte.
void BlockWriter::Code(std::size_t k, ByteView piece, BitWriter& writer) const {
  const std::uint64_t start = writer.BitsWritten();
  coder_->Write(piece, {piece.size() / 2, start + (secondHalves_[k] - starts_[k])}, writer);
}

bool BlockWriter::Write(std::span<const ByteView> pieces, Bytes& block) const {
  if (pieces.size() != counts_.size()) return false;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    if (pieces[k].size() != sizes_[k]) return false;
  }
  const std::size_t start = block.size();
  ResizeLarge(block, start + blockSize_ + WordSlack);
  std::uint8_t* const out = block.data() + start;
  std::memcpy(out, head_.data(), head_.size());
  BitWriter payload(out + head_.size(), blockSize_ + WordSlack - head_.size());
  for (std::size_t k = 0; k < pieces.size(); ++k) Code(k, pieces[k], payload);
  payload.Finish();
  block.resize(start + blockSize_);
  return true;
}

bool BlockWriter::CodeApart(std::size_t k, ByteView piece, Bytes& coded) const {
  // Codes take exactly the bits planned, and the bytes made room for, only
  // for the bytes counted: a piece read again from a file that has changed
  // in between is counted again.
  if (CountHalves(piece) != counts_[k]) return false;
  const std::uint64_t start = starts_[k];
  const std::uint64_t end = starts_[k + 1];
  const std::size_t bytes = end == start ? 0 : static_cast<std::size_t>((end + 7) / 8 - start / 8);
  // Growing a buffer kept from piece to piece fills only what it grows by.
  coded.resize(bytes + WordSlack);
  BitWriter writer = BitWriter(coded.data(), coded.size()).At(start % 8);
  Code(k, piece, writer);
  writer.Finish();
  coded.resize(bytes);
  return true;
}

ByteView BlockWriter::Join(std::size_t k, Bytes& coded, std::uint8_t& carry) const {
  const bool sharesFirst = starts_[k] % 8 != 0;
  const bool last = k + 1 == counts_.size();
  if (coded.empty()) {
    // A piece without bits hands the shared byte on, to the end if need be.
    if (last && sharesFirst) {
      coded.assign(1, carry);
      return coded;
    }
    return {};
  }
  if (sharesFirst) coded.front() |= carry;
  if (!last && starts_[k + 1] % 8 != 0) {
    carry = coded.back();
    return ByteView(coded).first(coded.size() - 1);
  }
  return coded;
}

}  // namespace tavrel::hf
