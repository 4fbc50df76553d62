/*
 * Forwards its calls to a BlockWriter or BlockReader held by pointer, so that callers compile
 * against neither. Writing runs Count on the pieces, then Plan, then CodeApart, with Join
 * following in piece order. Reading begins with Open or OpenHead; Next then takes data from the
 * current window, while a stretch that CanSplit may go through DecodeFirstPart, DecodeSecondPart
 * and JoinParts instead.
 */
#include "formats/hf_pieces.h"

#include "formats/hf/block_reader.h"
#include "formats/hf/block_sections.h"
#include "formats/hf/block_writer.h"

namespace tavrel {

HfPieceWriter::HfPieceWriter(std::size_t pieces)
    : writer_(std::make_unique<hf::BlockWriter>(pieces)) {}
// Defaulted here, where BlockWriter is complete: unique_ptr cannot delete a type the header only
// declares.
HfPieceWriter::~HfPieceWriter() = default;

void HfPieceWriter::Count(std::size_t k, ByteView piece) { writer_->Count(k, piece); }
HfStatus HfPieceWriter::Plan() { return writer_->Plan(); }
ByteView HfPieceWriter::Head() const { return writer_->Head(); }
bool HfPieceWriter::CodeApart(std::size_t k, ByteView piece, Bytes& coded) const {
  return writer_->CodeApart(k, piece, coded);
}
// The byte shared between pieces lives in the caller's `carry`, so the same variable has to go
// from one call to the next.
ByteView HfPieceWriter::Join(std::size_t k, Bytes& coded, std::uint8_t& carry) const {
  return writer_->Join(k, coded, carry);
}

// Needs no reader, since the head's size must be known before OpenHead can be given the head.
std::optional<std::size_t> HfPieceReader::HeadBytes(ByteView header) {
  return hf::HeadBytes(header);
}

HfPieceReader::HfPieceReader() : reader_(std::make_unique<hf::BlockReader>()) {}
HfPieceReader::~HfPieceReader() = default;

HfStatus HfPieceReader::Open(ByteView block) { return reader_->Open(block); }
HfStatus HfPieceReader::OpenHead(ByteView head, std::uint64_t present) {
  return reader_->OpenHead(head, present);
}
std::size_t HfPieceReader::DataSize() const { return reader_->DataSize(); }
std::size_t HfPieceReader::PayloadOffset() const { return reader_->PayloadOffset(); }
std::size_t HfPieceReader::PayloadBytes() const { return reader_->PayloadBytes(); }
std::uint64_t HfPieceReader::NextPayloadByte() const { return reader_->NextPayloadByte(); }
std::uint64_t HfPieceReader::PayloadBytesFor(std::size_t count) const {
  return reader_->PayloadBytesFor(count);
}
void HfPieceReader::SetWindow(std::uint64_t first, ByteView window) {
  reader_->SetWindow(first, window);
}
HfStatus HfPieceReader::Next(std::span<std::uint8_t> out) { return reader_->Next(out); }
bool HfPieceReader::CanSplit(std::uint64_t bits) const { return reader_->CanSplit(bits); }
std::uint64_t HfPieceReader::NextPayloadBit() const { return reader_->NextPayloadBit(); }
std::size_t HfPieceReader::DecodeFirstPart(std::uint64_t middle, std::span<std::uint8_t> out) {
  return reader_->DecodeFirstPart(middle, out);
}
// The result comes back by value and goes to JoinParts, which must wait until both parts have
// ended.
HfSecondPart HfPieceReader::DecodeSecondPart(std::uint64_t middle, std::uint64_t end,
                                             std::span<std::uint8_t> out) const {
  return reader_->DecodeSecondPart(middle, end, out);
}
std::optional<std::size_t> HfPieceReader::JoinParts(const HfSecondPart& second,
                                                    std::span<std::uint8_t> first,
                                                    std::size_t& firstCount) {
  return reader_->JoinParts(second, first, firstCount);
}

}  // namespace tavrel
