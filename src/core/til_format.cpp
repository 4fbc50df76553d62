#include "til_format.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "bmp.h"
#include "hf_block.h"
#include "little_endian.h"

namespace tavrel {
namespace {

constexpr std::size_t Int32Max = std::numeric_limits<std::int32_t>::max();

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
  // The count follows from the first record's offset; a first entry below 4
  // leaves no frames at all.
  const std::int32_t frameCount =
      LoadI32(block.data()) / static_cast<std::int32_t>(til::IndexEntrySize);
  if (frameCount <= 0) return TilStatus::Ok;
  const auto count = static_cast<std::size_t>(frameCount);
  if (count * til::IndexEntrySize > block.size()) return TilStatus::NotTil;
  const auto ignore = [](std::int32_t, std::int32_t, const std::uint8_t*, std::size_t) {};
  for (std::size_t j = 0; j < count; ++j) {
    const std::uint32_t offset = LoadU32(block.data() + j * til::IndexEntrySize);
    if (!WalkRecord(block, offset, contents.Width, contents.Height, ignore)) {
      return TilStatus::NotTil;
    }
  }
  contents.FrameCount = static_cast<std::uint32_t>(count);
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

TilStatus BuildTilDataBlock(std::span<const ByteView> frames, std::span<const FrameScan> scans,
                            Bytes& block) {
  block.clear();
  if (frames.empty() || scans.size() != frames.size()) return TilStatus::NotTil;
  std::size_t size = frames.size() * til::IndexEntrySize;
  for (const FrameScan& scan : scans) size += scan.RecordSize();
  if (size > Int32Max) return TilStatus::TooLarge;

  block.resize(size);
  std::size_t p = frames.size() * til::IndexEntrySize;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    StoreU32(block.data() + i * til::IndexEntrySize, static_cast<std::uint32_t>(p));
    const FrameScan& scan = scans[i];
    block[p++] = scan.TopRow;
    block[p++] = static_cast<std::uint8_t>(scan.Rows.size());
    for (const RowSpan& row : scan.Rows) {
      if (row.PixelOffset + row.Length > frames[i].size()) {
        block.clear();
        return TilStatus::FrameTooShort;
      }
      block[p++] = row.StartColumn;
      block[p++] = row.Length;
      block[p++] = row.Gap;
      std::memcpy(block.data() + p, frames[i].data() + row.PixelOffset, row.Length);
      p += row.Length;
    }
  }
  return TilStatus::Ok;
}

TilStatus BuildTilDataBlock(std::span<const ByteView> frames, std::int32_t width,
                            std::int32_t height, Bytes& block) {
  block.clear();
  if (!SidesFit(width, height)) return TilStatus::FrameSize;
  std::vector<FrameScan> scans;
  scans.reserve(frames.size());
  for (const ByteView frame : frames) {
    if (frame.size() < PixelCount(width, height)) return TilStatus::FrameTooShort;
    scans.push_back(ScanFrame(frame, width, height));
  }
  return BuildTilDataBlock(frames, scans, block);
}

TilStatus PackTilDataBlock(Bytes& block) {
  Bytes packed;
  switch (HuffEncode(block, packed)) {
    case HfStatus::Ok:
      break;
    case HfStatus::TooLarge:
      return TilStatus::TooLarge;
    default:
      return TilStatus::EncodeFailed;
  }
  block = std::move(packed);
  return TilStatus::Ok;
}

std::array<std::uint8_t, til::HeaderSize> MakeTilHeader(std::uint32_t frameCount,
                                                        std::int32_t width, std::int32_t height,
                                                        std::uint32_t storedSize, bool packed) {
  std::array<std::uint8_t, til::HeaderSize> header{};
  StoreU32(&header[til::DataOffsetField], til::DataOffset);
  StoreU32(&header[til::SignatureField], til::Signature);
  StoreU32(&header[til::FrameCountField], frameCount);
  StoreI32(&header[til::FrameWidthField], width);
  StoreI32(&header[til::FrameHeightField], height);
  StoreU32(&header[til::StoredSizeField], storedSize);
  StoreU32(&header[til::ConstantField], til::Constant);
  StoreU32(&header[til::PackedField], packed ? 1 : 0);
  return header;
}

TilStatus WriteTil(const TilFrames& frames, bool compress, bool fixed, Bytes& file) {
  file.clear();
  if (fixed && (frames.Width != til::FixedWidth || frames.Height != til::FixedHeight)) {
    return TilStatus::FrameSize;
  }
  if (!fixed && frames.Palette.size() < til::PaletteSize) return TilStatus::FrameTooShort;
  Bytes block;
  if (const TilStatus status = BuildTilDataBlock(frames.Frames, frames.Width, frames.Height, block);
      status != TilStatus::Ok) {
    return status;
  }
  if (compress) {
    if (const TilStatus status = PackTilDataBlock(block); status != TilStatus::Ok) return status;
  }
  if (fixed) {
    file = std::move(block);
    return TilStatus::Ok;
  }
  if (block.size() > Int32Max - til::DataOffset) return TilStatus::TooLarge;
  const auto header =
      MakeTilHeader(static_cast<std::uint32_t>(frames.Frames.size()), frames.Width, frames.Height,
                    static_cast<std::uint32_t>(block.size()), compress);
  file.reserve(til::DataOffset + block.size());
  file.assign(header.begin(), header.end());
  file.insert(file.end(), frames.Palette.begin(), frames.Palette.begin() + til::PaletteSize);
  file.insert(file.end(), block.begin(), block.end());
  return TilStatus::Ok;
}

TilStatus ReadTil(ByteView file, TilContents& out) {
  out = TilContents{};
  if (file.size() > Int32Max) return TilStatus::TooLarge;
  // A fixed-frame file can be as short as 6 bytes, so only the first word is
  // sure to be there; a missing second word cannot be the signature.
  if (file.size() < 4) return TilStatus::NotTil;
  const std::int32_t firstWord = LoadI32(file.data());
  if (static_cast<std::int64_t>(file.size()) < firstWord) return TilStatus::NotTil;
  // The signature alone would take a packed fixed-frame file whose raw block
  // is 29801 bytes long for an ordinary one, since that size is the HF block's
  // second word. Such a block cannot be 1056 bytes long (each byte takes at
  // least a bit), and in a raw block of 48x96 frames that starts with 1056
  // the second entry stays below 6000, so the data offset settles it.
  out.FixedFrame = file.size() < til::SignatureField + 4 ||
                   LoadU32(file.data() + til::SignatureField) != til::Signature ||
                   firstWord != static_cast<std::int32_t>(til::DataOffset);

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

bool DrawTilFrame(const TilContents& contents, std::uint32_t index,
                  std::span<std::uint8_t> pixels) {
  std::fill(pixels.begin(), pixels.end(), std::uint8_t{0});
  const std::int32_t width = contents.Width;
  const std::int32_t height = contents.Height;
  if (width < 1 || height < 1 || pixels.size() != PixelCount(width, height)) return false;
  const ByteView block = contents.DataBlock;
  if (index >= contents.FrameCount ||
      block.size() / til::IndexEntrySize <= static_cast<std::size_t>(index)) {
    return false;
  }
  const std::uint32_t offset = LoadU32(block.data() + std::size_t{index} * til::IndexEntrySize);
  const bool drawn =
      WalkRecord(block, offset, width, height,
                 [&](std::int32_t imageRow, std::int32_t column, const std::uint8_t* bytes,
                     std::size_t count) {
                   std::memcpy(pixels.data() + StoredRowStart(imageRow, width, height) +
                                   static_cast<std::size_t>(column),
                               bytes, count);
                 });
  if (!drawn) std::fill(pixels.begin(), pixels.end(), std::uint8_t{0});
  return drawn;
}

Bytes MakeFrameFileHeaders(std::int32_t width, std::int32_t height, ByteView palette) {
  Bytes headers(bmp::DataOffset, 0);
  const auto pixelCount = static_cast<std::uint32_t>(PixelCount(width, height));
  std::uint8_t* const p = headers.data();
  bmp::StoreFileHeader(p, pixelCount + bmp::DataOffset);
  StoreU32(p + 14, bmp::InfoHeaderSize);
  StoreI32(p + 18, width);
  StoreI32(p + 22, height);
  StoreU16(p + 26, 1);  // planes
  StoreU16(p + 28, 8);  // bits per pixel
  StoreU32(p + 34, pixelCount);
  StoreU32(p + 46, 256);  // colours used
  StoreU32(p + 50, 256);  // colours important
  std::copy_n(palette.begin(), std::min(palette.size(), bmp::PaletteSize),
              headers.begin() + bmp::HeadersSize);
  return headers;
}

}  // namespace tavrel
