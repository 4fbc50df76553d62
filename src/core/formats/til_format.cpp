#include "formats/til_format.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/large_buffer.h"
#include "base/little_endian.h"
#include "formats/bmp.h"
#include "formats/hf_block.h"

namespace tavrel {
namespace {

bool SidesFit(std::int32_t width, std::int32_t height) {
  return width >= 1 && height >= 1 && width <= til::MaxSide && height <= til::MaxSide;
}

std::size_t PixelCount(std::int32_t width, std::int32_t height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

// Image rows count from the top, while the pixels hold the bottom row first.
std::size_t StoredRowStart(std::int32_t imageRow, std::int32_t width, std::int32_t height) {
  return static_cast<std::size_t>(height - 1 - imageRow) * static_cast<std::size_t>(width);
}

RowSpan ScanRow(const std::uint8_t* row, std::size_t rowStart, std::int32_t width) {
  std::int32_t first = 0;
  while (first < width && row[first] == 0) ++first;
  if (first == width) return RowSpan{};
  std::int32_t last = width - 1;
  while (row[last] == 0) --last;
  RowSpan span;
  span.StartColumn = static_cast<std::uint8_t>(first);
  span.Length = static_cast<std::uint8_t>(last - first + 1);
  span.Gap = std::find(row + first, row + last + 1, 0) != row + last + 1 ? 1 : 0;
  span.PixelOffset = rowStart + static_cast<std::size_t>(first);
  return span;
}

// Walks the record at `offset` the way a frame is drawn, refusing anything
// that would read outside the block or land outside the frame. `copy` gets
// (image row, start column, pixel bytes, count) for every span with pixels.
template <typename CopySpan>
bool WalkRecord(ByteView block, std::uint32_t offset, std::int32_t width, std::int32_t height,
                CopySpan copy) {
  std::size_t p = offset;
  if (p > block.size() || block.size() - p < til::RecordHeadSize) return false;
  const std::uint8_t topRow = block[p];
  const std::uint8_t rowCount = block[p + 1];
  p += til::RecordHeadSize;
  if (topRow == til::None) return true;
  if (topRow + rowCount > height) return false;
  for (std::int32_t k = 0; k < rowCount; ++k) {
    if (block.size() - p < til::SpanHeadSize) return false;
    const std::uint8_t startColumn = block[p];
    const std::uint8_t length = block[p + 1];
    p += til::SpanHeadSize;
    if (startColumn == til::None) continue;
    if (startColumn + length > width || block.size() - p < length) return false;
    copy(topRow + k, startColumn, block.data() + p, length);
    p += length;
  }
  return true;
}

TilStatus CheckDataBlock(TilContents& contents) {
  const Bytes& block = contents.DataBlock;
  if (block.size() < til::IndexEntrySize) return TilStatus::NotTil;
  // The count follows from the first record's offset. A first entry below 4
  // counts no frames; no writer makes such a file, and a damaged file read as
  // the fixed-frame variant often looks like one.
  const std::int32_t frameCount =
      LoadI32(block.data()) / static_cast<std::int32_t>(til::IndexEntrySize);
  if (frameCount <= 0) return TilStatus::NoFrames;
  const auto count = static_cast<std::size_t>(frameCount);
  contents.FrameCount = static_cast<std::uint32_t>(count);
  if (count * til::IndexEntrySize > block.size()) return TilStatus::NotTil;
  const auto ignore = [](std::int32_t, std::int32_t, const std::uint8_t*, std::size_t) {};
  for (std::size_t j = 0; j < count; ++j) {
    const std::uint32_t offset = LoadU32(block.data() + j * til::IndexEntrySize);
    if (!WalkRecord(block, offset, contents.Width, contents.Height, ignore)) {
      return TilStatus::NotTil;
    }
    contents.SoundFrames = static_cast<std::uint32_t>(j + 1);
  }
  return TilStatus::Ok;
}

}  // namespace

std::string FrameFileName(std::uint32_t index) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string digits;
  do {
    digits.insert(digits.begin(), Hex[index & 15]);
    index >>= 4;
  } while (index != 0);
  if (digits.size() < 2) digits.insert(digits.begin(), '0');
  return digits + ".bmp";
}

std::optional<std::uint32_t> FrameIndexOf(std::string_view name) {
  constexpr std::string_view Suffix = ".bmp";
  constexpr std::size_t MaxDigits = 8;
  if (name.size() <= Suffix.size() || name.size() > MaxDigits + Suffix.size() ||
      !name.ends_with(Suffix)) {
    return std::nullopt;
  }
  std::uint32_t index = 0;
  for (const char c : name.substr(0, name.size() - Suffix.size())) {
    const bool digit = c >= '0' && c <= '9';
    if (!digit && !(c >= 'A' && c <= 'F')) return std::nullopt;
    index = index * 16 + static_cast<std::uint32_t>(digit ? c - '0' : c - 'A' + 10);
  }
  // One spelling per index: no missing or extra leading zeros.
  if (FrameFileName(index) != name) return std::nullopt;
  return index;
}

std::size_t FrameScan::RecordSize() const {
  std::size_t size = til::RecordHeadSize;
  for (const RowSpan& row : Rows) size += til::SpanHeadSize + row.Length;
  return size;
}

FrameScan ScanFrame(ByteView pixels, std::int32_t width, std::int32_t height) {
  FrameScan scan;
  std::int32_t lastRow = -1;
  for (std::int32_t j = 0; j < height; ++j) {
    const std::size_t rowStart = StoredRowStart(j, width, height);
    const RowSpan span = ScanRow(pixels.data() + rowStart, rowStart, width);
    const bool empty = span.StartColumn == til::None;
    if (scan.Rows.empty() && empty) continue;
    if (scan.Rows.empty()) scan.TopRow = static_cast<std::uint8_t>(j);
    scan.Rows.push_back(span);
    if (!empty) lastRow = j;
  }
  // Empty rows below the last drawn one take no bytes.
  if (lastRow >= 0) scan.Rows.resize(static_cast<std::size_t>(lastRow - scan.TopRow + 1));
  return scan;
}

TilStatus TilAssembler::CheckSize(std::int32_t width, std::int32_t height,
                                  const TilOptions& options) {
  // A fixed-frame file is read back as 48x96 whatever its frames were.
  if (options.FixedFrame && (width != til::FixedWidth || height != til::FixedHeight)) {
    return TilStatus::FixedFrameSize;
  }
  return SidesFit(width, height) ? TilStatus::Ok : TilStatus::FrameSize;
}

TilAssembler::TilAssembler(std::int32_t width, std::int32_t height)
    : width_(width), height_(height) {}

void TilAssembler::Reserve(std::uint32_t frames) {
  constexpr std::uint64_t MaxReservation = std::uint64_t{256} << 20;
  if (!SidesFit(width_, height_)) return;
  const std::uint64_t fullRecord =
      til::RecordHeadSize +
      std::uint64_t(height_) * (til::SpanHeadSize + static_cast<std::uint64_t>(width_));
  ReserveLarge(records_, static_cast<std::size_t>(std::min(fullRecord * frames, MaxReservation)));
}

TilStatus TilAssembler::AddFrame(ByteView pixels) {
  if (!SidesFit(width_, height_)) return TilStatus::FrameSize;
  if (pixels.size() < PixelCount(width_, height_)) return TilStatus::FrameTooShort;
  const FrameScan scan = ScanFrame(pixels, width_, height_);
  const std::size_t indexSize = (offsets_.size() + 1) * til::IndexEntrySize;
  if (records_.size() + scan.RecordSize() > Int32Max - indexSize) return TilStatus::TooLarge;

  offsets_.push_back(records_.size());
  ReserveMore(records_, scan.RecordSize());
  records_.push_back(scan.TopRow);
  records_.push_back(static_cast<std::uint8_t>(scan.Rows.size()));
  for (const RowSpan& row : scan.Rows) {
    records_.push_back(row.StartColumn);
    records_.push_back(row.Length);
    records_.push_back(row.Gap);
    const auto from = pixels.begin() + static_cast<std::ptrdiff_t>(row.PixelOffset);
    records_.insert(records_.end(), from, from + row.Length);
  }
  return TilStatus::Ok;
}

Bytes TilAssembler::Index() const {
  const std::size_t indexSize = offsets_.size() * til::IndexEntrySize;
  Bytes index(indexSize);
  for (std::size_t i = 0; i < offsets_.size(); ++i) {
    StoreU32(index.data() + i * til::IndexEntrySize,
             static_cast<std::uint32_t>(indexSize + offsets_[i]));
  }
  return index;
}

TilStatus TilAssembler::Finish(const TilOptions& options, const bmp::Palette& palette,
                               Bytes& file) const {
  file.clear();
  if (const TilStatus status = CheckSize(width_, height_, options); status != TilStatus::Ok) {
    return status;
  }
  // No reader could count an empty series: the frame count is the first
  // record's offset over 4.
  if (offsets_.empty()) return TilStatus::NoFrames;
  // The data block is the index and then the records, packed or put in as
  // they are, without a copy of them all one after the other first.
  const Bytes index = Index();
  const ByteView dataBlock[] = {index, records_};

  // The ordinary variant's header and palette go in front of the data block;
  // the header's sizes are known once the block is.
  const std::size_t dataOffset = options.FixedFrame ? 0 : til::DataOffset;
  file.resize(dataOffset);
  if (options.Compress) {
    switch (HuffEncode(dataBlock, file)) {
      case HfStatus::Ok:
        break;
      case HfStatus::TooLarge:
        file.clear();
        return TilStatus::TooLarge;
      case HfStatus::NoCode:
      case HfStatus::Truncated:
      case HfStatus::BadHeader:
      case HfStatus::BadCodeLengths:
      case HfStatus::MissingBranch:
        file.clear();
        return TilStatus::EncodeFailed;
    }
  } else {
    ReserveLarge(file, dataOffset + index.size() + records_.size());
    for (const ByteView part : dataBlock) file.insert(file.end(), part.begin(), part.end());
  }
  if (options.FixedFrame) return TilStatus::Ok;

  const std::size_t storedSize = file.size() - dataOffset;
  if (storedSize > Int32Max - til::DataOffset) {
    file.clear();
    return TilStatus::TooLarge;
  }
  std::uint8_t* const header = file.data();
  StoreU32(header + til::DataOffsetField, til::DataOffset);
  StoreU32(header + til::SignatureField, til::Signature);
  StoreU32(header + til::FrameCountField, FrameCount());
  StoreI32(header + til::FrameWidthField, width_);
  StoreI32(header + til::FrameHeightField, height_);
  StoreU32(header + til::StoredSizeField, static_cast<std::uint32_t>(storedSize));
  StoreU32(header + til::ConstantField, til::Constant);
  StoreU32(header + til::PackedField, options.Compress ? 1 : 0);
  std::copy(palette.begin(), palette.end(), file.begin() + til::HeaderSize);
  return TilStatus::Ok;
}

TilStatus WriteTil(std::span<const ByteView> frames, std::int32_t width, std::int32_t height,
                   const bmp::Palette& palette, const TilOptions& options, Bytes& file) {
  file.clear();
  if (const TilStatus status = TilAssembler::CheckSize(width, height, options);
      status != TilStatus::Ok) {
    return status;
  }
  TilAssembler assembler(width, height);
  for (const ByteView frame : frames) {
    if (const TilStatus status = assembler.AddFrame(frame); status != TilStatus::Ok) return status;
  }
  return assembler.Finish(options, palette, file);
}

bool HasTilSignature(ByteView file) {
  return file.size() >= til::SignatureField + 4 &&
         LoadU32(file.data() + til::SignatureField) == til::Signature;
}

bool IsFixedFrameTil(ByteView file) {
  if (!HasTilSignature(file)) return true;
  // A packed fixed-frame file whose raw block is 29801 bytes long has the
  // signature as its HF block's DataSize. The block's own header tells it
  // apart: its length is the file's, its magic follows, and DataSize comes
  // again where an ordinary file keeps its Packed flag, 0 or 1. The reader
  // uses none of those ordinary fields, so a file that holds these marks is
  // the fixed-frame variant only when it also decodes as one block; any other
  // is the ordinary file its second word says.
  const bool blockMarks = file.size() >= hf::HeaderSize && LoadU32(file.data()) == file.size() &&
                          LoadU32(file.data() + hf::MagicOffset) == hf::Magic &&
                          LoadU32(file.data() + hf::DataSizeCopyOffset) == til::Signature;
  Bytes data;
  return blockMarks && HuffDecode(file, data) == HfStatus::Ok;
}

bool PassesTilTest(ByteView file) {
  // A fixed-frame file can be as short as 6 bytes, so only the first word is
  // sure to be there; a missing second word cannot be the signature.
  return file.size() >= 4 && static_cast<std::int64_t>(file.size()) >= LoadI32(file.data());
}

TilStatus ReadTil(ByteView file, TilContents& out) {
  out = TilContents{};
  if (file.size() > Int32Max) return TilStatus::TooLarge;
  if (!PassesTilTest(file)) return TilStatus::NotTil;
  out.FixedFrame = IsFixedFrameTil(file);

  std::size_t dataOffset = 0;
  if (out.FixedFrame) {
    out.Width = til::FixedWidth;
    out.Height = til::FixedHeight;
    out.Palette = BuiltInPalette();
  } else {
    if (file.size() < til::DataOffset) return TilStatus::NotTil;
    out.Width = LoadI32(file.data() + til::FrameWidthField);
    out.Height = LoadI32(file.data() + til::FrameHeightField);
    std::copy_n(file.data() + til::HeaderSize, til::PaletteSize, out.Palette.begin());
    dataOffset = til::DataOffset;
  }
  // Rows and columns are bytes with 255 reserved, so no writer stores larger
  // frames; a header that claims them is damaged, and would only make every
  // frame file needlessly large.
  if (!SidesFit(out.Width, out.Height)) return TilStatus::NotTil;

  // A packed block's first word is its own length, and it ends the file; a raw
  // block's first word, 4 x frames, is always less than the block's length.
  const ByteView block = file.subspan(dataOffset);
  out.Packed = block.size() >= 4 && LoadU32(block.data()) == block.size();
  if (out.Packed) {
    if (HuffDecode(block, out.DataBlock) != HfStatus::Ok) return TilStatus::DecodeFailed;
  } else {
    out.DataBlock.assign(block.begin(), block.end());
  }
  return CheckDataBlock(out);
}

FrameBox BoxOfTilFrame(const TilContents& contents, std::uint32_t index) {
  const ByteView block = contents.DataBlock;
  if (index >= contents.SoundFrames ||
      block.size() / til::IndexEntrySize <= static_cast<std::size_t>(index)) {
    return {};
  }
  std::int32_t left = contents.Width, right = -1, top = contents.Height, bottom = -1;
  const std::uint32_t offset = LoadU32(block.data() + std::size_t{index} * til::IndexEntrySize);
  WalkRecord(
      block, offset, contents.Width, contents.Height,
      [&](std::int32_t row, std::int32_t column, const std::uint8_t* bytes, std::size_t count) {
        // A span's ends are its first and last non-zero pixels when
        // written here; another writer's may hold zeros there.
        const std::uint8_t* const end = bytes + count;
        const std::uint8_t* const first =
            std::find_if(bytes, end, [](std::uint8_t p) { return p != 0; });
        if (first == end) return;
        const std::uint8_t* last = end - 1;
        while (*last == 0) --last;
        left = std::min(left, column + static_cast<std::int32_t>(first - bytes));
        right = std::max(right, column + static_cast<std::int32_t>(last - bytes));
        top = std::min(top, row);
        bottom = std::max(bottom, row);
      });
  if (bottom < 0) return {};
  return {.Empty = false,
          .Left = left,
          .Top = top,
          .Width = right - left + 1,
          .Height = bottom - top + 1};
}

bool DrawTilFrame(const TilContents& contents, std::uint32_t index, std::size_t stride,
                  std::span<std::uint8_t> pixels) {
  std::fill(pixels.begin(), pixels.end(), std::uint8_t{0});
  const std::int32_t width = contents.Width;
  const std::int32_t height = contents.Height;
  if (!SidesFit(width, height) || stride < static_cast<std::size_t>(width) ||
      pixels.size() != stride * static_cast<std::size_t>(height)) {
    return false;
  }
  const ByteView block = contents.DataBlock;
  if (index >= contents.SoundFrames ||
      block.size() / til::IndexEntrySize <= static_cast<std::size_t>(index)) {
    return false;
  }
  const std::uint32_t offset = LoadU32(block.data() + std::size_t{index} * til::IndexEntrySize);
  const bool drawn = WalkRecord(
      block, offset, width, height,
      [&](std::int32_t imageRow, std::int32_t column, const std::uint8_t* bytes,
          std::size_t count) {
        const auto storedRow = static_cast<std::size_t>(height - 1 - imageRow);
        std::memcpy(pixels.data() + storedRow * stride + static_cast<std::size_t>(column), bytes,
                    count);
      });
  if (!drawn) std::fill(pixels.begin(), pixels.end(), std::uint8_t{0});
  return drawn;
}

}  // namespace tavrel
