#include "describe/picture.h"

#include <algorithm>
#include <array>
#include <optional>

#include "base/large_buffer.h"
#include "base/little_endian.h"
#include "formats/bmh_format.h"
#include "formats/file_kind.h"
#include "formats/hf_block.h"
#include "io/status_messages.h"

namespace tavrel {
namespace {

// An RLE8 file of a few bytes can claim billions of pixels. A picture is held
// as indexes and painted as four bytes a pixel, so beyond this (16384 x 8192)
// it is not shown.
constexpr std::uint64_t MaxPicturePixels = std::uint64_t{1} << 27;
// Nor may a small file cost much memory: beyond a megapixel, a picture is
// shown only where its file holds a byte for every so many pixels. Runs and
// skips rarely pack more sparsely than this; an uncompressed file never does.
constexpr std::uint64_t AlwaysShownPixels = std::uint64_t{1} << 20;
constexpr std::uint64_t MaxPixelsPerFileByte = 1024;

bool Showable(std::uint64_t pixels, std::size_t fileSize) {
  return pixels <= MaxPicturePixels &&
         (pixels <= AlwaysShownPixels || pixels <= MaxPixelsPerFileByte * fileSize);
}

// Reads a BMP whose size a preview can hold.
Refusal ReadShowableBmp(ByteView file, BmpImage& image) {
  BmpHeader header;
  if (const BmpStatus status = ParseDrawnBmpHeader(file, file.size(), header);
      status != BmpStatus::Ok) {
    return status;
  }
  if (!Showable(std::uint64_t(header.Width) * std::uint64_t(header.Height), file.size())) {
    return ShowStatus::TooLarge;
  }
  return ReadBmp(file, image);
}

// The image a BMH file unpacks to is refused as the BMH file, which is no
// BMH file when it holds no BMP.
Refusal AsBmh(const Refusal& refusal) {
  if (const auto* bmp = std::get_if<BmpStatus>(&refusal); bmp && *bmp == BmpStatus::NotBmp) {
    return BmhStatus::NotBmh;
  }
  return refusal;
}

// Each reader fills `source` from a file of its kind, and says what refuses
// the file; nothing when `source` holds it.
Refusal ReadBmpPicture(ByteView bytes, Picture::Source& source) {
  BmpImage image;
  const Refusal refusal = ReadShowableBmp(bytes, image);
  if (!Refuses(refusal)) source = std::move(image);
  return refusal;
}

Refusal ReadBmhPicture(ByteView bytes, Picture::Source& source) {
  std::array<std::uint8_t, bmp::FileHeaderSize> fileHeader{};
  Bytes data;
  // Room for the file header in front, so that it goes there in place; only
  // as much as the block can hold, a code taking a bit at least, so that a
  // small file claiming much data costs little.
  if (const std::optional<HfHeader> header = ReadHfHeader(bytes);
      header && header->DataSize > 0 && JudgeBmhHeader(bytes) == BmhStatus::Ok &&
      static_cast<std::uint64_t>(header->DataSize) <= std::uint64_t{8} * bytes.size()) {
    ReserveLarge(data, static_cast<std::size_t>(header->DataSize) + fileHeader.size());
  }
  if (const BmhStatus status = UnpackBmh(bytes, fileHeader, data); status != BmhStatus::Ok) {
    return status;
  }
  data.insert(data.begin(), fileHeader.begin(), fileHeader.end());
  BmpImage image;
  const Refusal refusal = AsBmh(ReadShowableBmp(data, image));
  if (!Refuses(refusal)) source = std::move(image);
  return refusal;
}

Refusal ReadTilPicture(ByteView bytes, Picture::Source& source) {
  TilContents contents;
  const TilStatus status = ReadTil(bytes, contents);
  if (status == TilStatus::Ok) source = std::move(contents);
  return status;
}

}  // namespace

std::int32_t Picture::Width() const {
  if (const auto* image = std::get_if<BmpImage>(&source_)) return image->Header.Width;
  return std::get<TilContents>(source_).Width;
}

std::int32_t Picture::Height() const {
  if (const auto* image = std::get_if<BmpImage>(&source_)) return image->Header.Height;
  return std::get<TilContents>(source_).Height;
}

std::uint32_t Picture::FrameCount() const {
  const auto* til = std::get_if<TilContents>(&source_);
  return til != nullptr ? til->FrameCount : 1;
}

const bmp::Palette& Picture::Palette() const {
  return std::visit([](const auto& source) -> const bmp::Palette& { return source.Palette; },
                    source_);
}

Bytes Picture::Frame(std::uint32_t index) const {
  Bytes rows(static_cast<std::size_t>(Width()) * static_cast<std::size_t>(Height()));
  DrawFrame(index, rows);
  return rows;
}

void Picture::DrawFrame(std::uint32_t index, std::span<std::uint8_t> rows) const {
  const auto rowSize = static_cast<std::size_t>(Width());
  const auto height = static_cast<std::size_t>(Height());
  const auto flip = [&](const std::uint8_t* bottomUp) {
    for (std::size_t row = 0; row < height; ++row) {
      std::copy_n(bottomUp + (height - 1 - row) * rowSize, rowSize, rows.begin() + row * rowSize);
    }
  };
  if (const auto* image = std::get_if<BmpImage>(&source_)) {
    flip(image->Pixels.data());
    return;
  }
  const auto& til = std::get<TilContents>(source_);
  Bytes bottomUp(rowSize * height);
  DrawTilFrame(til, index, rowSize, bottomUp);
  flip(bottomUp.data());
}

Refusal DecodePicture(FileKind kind, ByteView bytes, Picture& picture) {
  switch (kind) {
    case FileKind::Bmp:
      return ReadBmpPicture(bytes, picture.source_);
    case FileKind::Bmh:
      return ReadBmhPicture(bytes, picture.source_);
    case FileKind::Til:
      return ReadTilPicture(bytes, picture.source_);
    case FileKind::Unknown:
    case FileKind::Folder:
      break;
  }
  return ShowStatus::NotImage;
}

Refusal DecodePicture(const std::string& path, ByteView bytes, Picture& picture) {
  return DecodePicture(KindOf(path), bytes, picture);
}

LoadedPicture LoadPicture(const std::string& path) {
  LoadedPicture loaded;
  Bytes bytes;
  if (const FileStatus status = ReadWholeFile(path, bytes, MaxPictureFileSize);
      status != FileStatus::Ok) {
    loaded.Refused = status;
    return loaded;
  }
  loaded.Facts = DescribeFile(path, bytes);
  loaded.Refused = DecodePicture(path, bytes, loaded.Image);
  return loaded;
}

}  // namespace tavrel
