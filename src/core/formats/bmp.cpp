#include "formats/bmp.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include "base/large_buffer.h"

namespace tavrel::bmp {

void StoreFileHeader(std::uint8_t* file, std::uint32_t fileSize) {
  StoreU16(file + SignatureField, Signature);
  StoreU32(file + FileSizeField, fileSize);
  StoreU16(file + ReservedField1, 0);
  StoreU16(file + ReservedField2, 0);
  StoreU32(file + PixelOffsetField, DataOffset);
}

std::array<std::uint8_t, DataOffset> CanonicalHeaders(std::int32_t width, std::int32_t height,
                                                      const Palette& palette) {
  std::array<std::uint8_t, DataOffset> headers{};
  const auto imageSize =
      static_cast<std::uint32_t>(RowStride(width) * static_cast<std::size_t>(height));
  std::uint8_t* const p = headers.data();
  StoreFileHeader(p, DataOffset + imageSize);
  StoreU32(p + InfoSizeField, InfoHeaderSize);
  StoreI32(p + WidthField, width);
  StoreI32(p + HeightField, height);
  StoreU16(p + PlanesField, 1);
  StoreU16(p + BitsPerPixelField, 8);
  StoreU32(p + CompressionField, Uncompressed);
  StoreU32(p + ImageSizeField, imageSize);
  StoreU32(p + ColoursUsedField, PaletteEntries);
  StoreU32(p + ColoursImportantField, PaletteEntries);
  std::copy(palette.begin(), palette.end(), headers.begin() + HeadersSize);
  return headers;
}

}  // namespace tavrel::bmp

namespace tavrel {
namespace {

// RLE8 escapes: a zero count followed by one of these, or by the length of
// an absolute run.
constexpr std::uint8_t EndOfLine = 0;
constexpr std::uint8_t EndOfBitmap = 1;
constexpr std::uint8_t Delta = 2;

std::size_t PixelCount(const BmpHeader& header) {
  return static_cast<std::size_t>(header.Width) * static_cast<std::size_t>(header.Height);
}

// Whether the headers give the layout of padded rows, whose last row may lack
// its padding: an image-size field other than 0 and the rows' bare width, or
// a file-size field that reaches that far. Such a file that ends inside that
// layout is cut short, not a file of unpadded rows.
bool ClaimsPaddedRows(const BmpHeader& header, std::uint64_t paddedBytes) {
  const std::uint64_t pixels = PixelCount(header);
  const bool imageSizeOfPadded = header.ImageSize != 0 && header.ImageSize != pixels;
  return imageSizeOfPadded || header.FileSize >= std::uint64_t{header.PixelOffset} + paddedBytes;
}

// Uncompressed rows are padded to 4 bytes, as every standard reader takes
// them; the last row needs only its pixels. A file too short for padded rows
// whose headers do not claim them holds rows of exactly the width, as this
// system's frame files once did (1078 + W*H bytes, saying so in both size
// fields).
std::size_t UncompressedStride(const BmpHeader& header, std::size_t available) {
  const auto width = static_cast<std::size_t>(header.Width);
  const std::size_t padded = bmp::RowStride(header.Width);
  const auto rows = static_cast<std::size_t>(header.Height);
  const std::size_t paddedBytes = padded * (rows - 1) + width;
  if (paddedBytes <= available || ClaimsPaddedRows(header, paddedBytes)) return padded;
  return width;
}

// The order of decoded rows: bottom-up as the conversions keep them, or
// top-down as a picture is seen.
enum class RowOrder { BottomUp, TopDown };

// Stored row `stored` (in file order) of an image lands at this row of the
// pixels in `order`.
std::size_t RowAt(const BmpHeader& header, RowOrder order, std::size_t stored) {
  const bool storedInOrder = header.TopDown == (order == RowOrder::TopDown);
  return storedInOrder ? stored : static_cast<std::size_t>(header.Height) - 1 - stored;
}

// The stride of the uncompressed rows in `data`, or nothing when they are not
// all there. The last row needs only its pixels, not its padding.
std::optional<std::size_t> PresentStride(ByteView data, const BmpHeader& header) {
  const auto width = static_cast<std::size_t>(header.Width);
  const auto rows = static_cast<std::size_t>(header.Height);
  const std::size_t stride = UncompressedStride(header, data.size());
  if (data.size() < stride * (rows - 1) + width) return std::nullopt;
  return stride;
}

BmpStatus DecodeUncompressed(ByteView data, const BmpHeader& header, RowOrder order,
                             std::span<std::uint8_t> pixels) {
  const std::optional<std::size_t> stride = PresentStride(data, header);
  if (!stride) return BmpStatus::PixelsMissing;
  const auto width = static_cast<std::size_t>(header.Width);
  for (std::size_t row = 0; row < static_cast<std::size_t>(header.Height); ++row) {
    std::memcpy(pixels.data() + RowAt(header, order, row) * width, data.data() + row * *stride,
                width);
  }
  return BmpStatus::Ok;
}

// Walks RLE8 data, handing every run to `draw(row, x, count, fill)`, where
// fill(target, n) sets n pixels. Judging and decoding share this walk, so
// that a file is never judged sound and then refused when decoded.
// Data that simply ends counts as an end of the bitmap: what was not drawn
// stays 0, like skipped pixels.
template <typename Draw>
BmpStatus WalkRle8(ByteView data, Draw&& draw) {
  std::size_t x = 0;
  std::size_t row = 0;
  std::size_t p = 0;
  while (data.size() - p >= 2) {
    const std::uint8_t count = data[p];
    const std::uint8_t value = data[p + 1];
    p += 2;
    if (count > 0) {
      draw(row, x, count,
           [value](std::uint8_t* target, std::size_t n) { std::memset(target, value, n); });
      x += count;
    } else if (value == EndOfLine) {
      x = 0;
      ++row;
    } else if (value == EndOfBitmap) {
      break;
    } else if (value == Delta) {
      if (data.size() - p < 2) break;
      x += data[p];
      row += data[p + 1];
      p += 2;
    } else {
      if (data.size() - p < value) return BmpStatus::PixelsMissing;
      const std::uint8_t* const from = data.data() + p;
      draw(row, x, value,
           [from](std::uint8_t* target, std::size_t n) { std::memcpy(target, from, n); });
      x += value;
      p += (value + 1u) & ~1u;  // absolute runs keep 16-bit alignment
      p = std::min(p, data.size());
    }
  }
  return BmpStatus::Ok;
}

// Writers pad rows to whole words, so a run may reach past the right edge;
// what falls outside the image is dropped, as other readers do.
BmpStatus DecodeRle8(ByteView data, const BmpHeader& header, RowOrder order,
                     std::span<std::uint8_t> pixels) {
  const auto width = static_cast<std::size_t>(header.Width);
  const auto rows = static_cast<std::size_t>(header.Height);
  return WalkRle8(data, [&](std::size_t row, std::size_t x, std::size_t count, auto&& fill) {
    if (row < rows && x < width) {
      fill(pixels.data() + RowAt(header, order, row) * width + x, std::min(count, width - x));
    }
  });
}

// Decodes the pixels of a file whose headers are `header` into `pixels`,
// Width x Height bytes; what a fault leaves there is undefined.
BmpStatus DecodePixels(ByteView file, const BmpHeader& header, RowOrder order,
                       std::span<std::uint8_t> pixels) {
  const ByteView data = file.subspan(header.PixelOffset);
  return header.Compression == bmp::Rle8 ? DecodeRle8(data, header, order, pixels)
                                         : DecodeUncompressed(data, header, order, pixels);
}

BmpStatus JudgePixels(ByteView data, const BmpHeader& header) {
  if (header.Compression == bmp::Rle8) {
    return WalkRle8(data, [](std::size_t, std::size_t, std::size_t, auto&&) {});
  }
  return PresentStride(data, header) ? BmpStatus::Ok : BmpStatus::PixelsMissing;
}

// Every entry the file holds before its pixels is kept, even past the
// colours its header counts: a pixel may use it all the same. No 8-bit pixel
// reaches past entry 255, so a longer palette is read as its first 256
// entries; 0 when not one entry lies before the pixels.
std::uint32_t StoredPaletteEntries(const BmpHeader& header) {
  const std::uint64_t start = header.PaletteOffset();
  const std::uint64_t room =
      header.PixelOffset > start ? (header.PixelOffset - start) / bmp::PaletteEntrySize : 0;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(bmp::PaletteEntries, room));
}

}  // namespace

bool HasBmpSignature(ByteView file) {
  return file.size() >= bmp::SignatureField + 2 &&
         LoadU16(file.data() + bmp::SignatureField) == bmp::Signature;
}

BmpStatus ParseBmpHeader(ByteView head, std::uint64_t fileSize, BmpHeader& header) {
  header = BmpHeader{};
  if (head.size() < bmp::HeadersSize || fileSize < bmp::HeadersSize ||
      LoadU16(head.data() + bmp::SignatureField) != bmp::Signature) {
    return BmpStatus::NotBmp;
  }
  header.InfoSize = LoadU32(head.data() + bmp::InfoSizeField);
  header.Compression = LoadU32(head.data() + bmp::CompressionField);
  if (header.InfoSize < bmp::InfoHeaderSize || LoadU16(head.data() + bmp::BitsPerPixelField) != 8 ||
      (header.Compression != bmp::Uncompressed && header.Compression != bmp::Rle8)) {
    return BmpStatus::NotIndexed8;
  }
  header.Width = LoadI32(head.data() + bmp::WidthField);
  const std::int32_t height = LoadI32(head.data() + bmp::HeightField);
  // A negative height means rows stored top-down; its magnitude is the height.
  header.TopDown = height < 0;
  header.Height = height == std::numeric_limits<std::int32_t>::min() ? 0 : std::abs(height);
  header.ImageSize = LoadU32(head.data() + bmp::ImageSizeField);
  header.FileSize = LoadU32(head.data() + bmp::FileSizeField);
  header.PixelOffset = LoadU32(head.data() + bmp::PixelOffsetField);

  header.PaletteEntries = StoredPaletteEntries(header);
  if (header.PaletteEntries == 0) return BmpStatus::BadPalette;
  const std::uint64_t paletteEnd = std::uint64_t{header.PaletteOffset()} +
                                   std::uint64_t{header.PaletteEntries} * bmp::PaletteEntrySize;
  if (paletteEnd > fileSize) return BmpStatus::BadPalette;
  if (header.PixelOffset > fileSize) return BmpStatus::PixelsMissing;
  return BmpStatus::Ok;
}

BmpStatus JudgeBmpSize(const BmpHeader& header) {
  if (header.Width < 1 || header.Height < 1 || PixelCount(header) > Int32Max ||
      bmp::RowStride(header.Width) * static_cast<std::size_t>(header.Height) > Int32Max) {
    return BmpStatus::BadSize;
  }
  return BmpStatus::Ok;
}

std::size_t MissingRowPadding(const BmpHeader& header, std::uint64_t pixelBytes) {
  if (header.Compression != bmp::Uncompressed || JudgeBmpSize(header) != BmpStatus::Ok) return 0;
  const std::size_t stride = bmp::RowStride(header.Width);
  const std::size_t complete = stride * static_cast<std::size_t>(header.Height);
  if (pixelBytes >= complete) return 0;
  const auto available = static_cast<std::size_t>(pixelBytes);
  const std::size_t rowsBytes = complete - stride + static_cast<std::size_t>(header.Width);
  const bool paddedRowsPresent =
      available >= rowsBytes && UncompressedStride(header, available) == stride;
  return paddedRowsPresent ? complete - available : 0;
}

BmpStatus ParseDrawnBmpHeader(ByteView head, std::uint64_t fileSize, BmpHeader& header) {
  const BmpStatus status = ParseBmpHeader(head, fileSize, header);
  return status == BmpStatus::Ok ? JudgeBmpSize(header) : status;
}

BmpStatus ReadBmp(ByteView file, BmpImage& image) {
  image = BmpImage{};
  BmpStatus status = ParseDrawnBmpHeader(file, file.size(), image.Header);
  if (status != BmpStatus::Ok) return status;
  const BmpHeader& header = image.Header;
  std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(header.PaletteOffset()),
              header.PaletteEntries * bmp::PaletteEntrySize, image.Palette.begin());
  image.Pixels.clear();
  ResizeLarge(image.Pixels, PixelCount(header));
  status = DecodePixels(file, header, RowOrder::BottomUp, image.Pixels);
  if (status != BmpStatus::Ok) image.Pixels.clear();
  return status;
}

void DrawBmp(ByteView file, const BmpHeader& header, std::span<std::uint8_t> rows) {
  // Skipped RLE8 pixels are 0; uncompressed rows cover every pixel.
  if (header.Compression == bmp::Rle8) std::fill(rows.begin(), rows.end(), 0);
  DecodePixels(file, header, RowOrder::TopDown, rows);
}

BmpStatus JudgeBmp(ByteView file) {
  BmpHeader header;
  if (const BmpStatus status = ParseDrawnBmpHeader(file, file.size(), header);
      status != BmpStatus::Ok) {
    return status;
  }
  return JudgePixels(file.subspan(header.PixelOffset), header);
}

Bytes FlipRows(ByteView rows, std::int32_t width, std::int32_t height) {
  Bytes flipped(rows.size());
  FlipRows(rows, width, height, flipped);
  return flipped;
}

void FlipRows(ByteView rows, std::int32_t width, std::int32_t height,
              std::span<std::uint8_t> flipped) {
  const auto rowSize = static_cast<std::size_t>(width);
  const auto count = static_cast<std::size_t>(height);
  for (std::size_t row = 0; row < count; ++row) {
    std::memcpy(flipped.data() + row * rowSize, rows.data() + (count - 1 - row) * rowSize, rowSize);
  }
}

bool FitsStandardBmp(std::int32_t width, std::int32_t height) {
  if (width < 1 || height < 1) return false;
  const std::uint64_t size =
      static_cast<std::uint64_t>(bmp::RowStride(width)) * static_cast<std::uint64_t>(height) +
      bmp::DataOffset;
  return size <= Int32Max;
}

Bytes StandardBmpFile(std::int32_t width, std::int32_t height, const bmp::Palette& palette,
                      ByteView bottomUp) {
  const auto headers = bmp::CanonicalHeaders(width, height, palette);
  const auto rowSize = static_cast<std::size_t>(width);
  const std::size_t stride = bmp::RowStride(width);
  Bytes file(headers.size() + stride * static_cast<std::size_t>(height));
  std::copy(headers.begin(), headers.end(), file.begin());
  for (std::size_t row = 0; row < static_cast<std::size_t>(height); ++row) {
    std::copy_n(bottomUp.data() + row * rowSize, rowSize,
                file.begin() + static_cast<std::ptrdiff_t>(headers.size() + row * stride));
  }
  return file;
}

}  // namespace tavrel
