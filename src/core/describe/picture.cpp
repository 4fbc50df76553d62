#include "describe/picture.h"

#include <algorithm>
#include <array>
#include <optional>

#include "base/large_buffer.h"
#include "base/little_endian.h"
#include "formats/bmh_format.h"
#include "formats/file_kind.h"
#include "formats/hf_block.h"
#include "io/hf_unpack.h"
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

// Holds a BMP file whose size a preview can hold and whose pixels are sound;
// `take` gives the file's bytes to keep once it is known to be so.
template <typename Take>
Refusal HoldShowableBmp(ByteView file, Take&& take, Picture::Source& source) {
  HeldBmp held;
  if (const BmpStatus status = ParseDrawnBmpHeader(file, file.size(), held.Header);
      status != BmpStatus::Ok) {
    return status;
  }
  if (!Showable(std::uint64_t(held.Header.Width) * std::uint64_t(held.Header.Height),
                file.size())) {
    return ShowStatus::TooLarge;
  }
  if (const BmpStatus status = JudgeBmp(file); status != BmpStatus::Ok) return status;
  std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(held.Header.PaletteOffset()),
              held.Header.PaletteEntries * bmp::PaletteEntrySize, held.Palette.begin());
  held.File = take();
  source = std::move(held);
  return {};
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
  const auto copy = [bytes] {
    UnfilledBytes file(bytes.size());
    std::copy(bytes.begin(), bytes.end(), file.Span().begin());
    return file;
  };
  return HoldShowableBmp(bytes, copy, source);
}

// The block is unpacked behind room for the BMP's file header, so that the
// file is whole without being moved.
Refusal ReadBmhPicture(ByteView bytes, Picture::Source& source) {
  if (const BmhStatus status = JudgeBmhHeader(bytes); status != BmhStatus::Ok) return status;
  const std::int32_t dataSize = ReadHfHeader(bytes)->DataSize;
  // A code takes a bit at least, so a block cannot hold more data than eight
  // times its bytes: such a claim is refused before memory is taken for it.
  if (dataSize < 0 || static_cast<std::uint64_t>(dataSize) > std::uint64_t{8} * bytes.size()) {
    return BmhStatus::DecodeFailed;
  }
  const auto size = static_cast<std::size_t>(dataSize);
  UnfilledBytes file(bmp::FileHeaderSize + size);
  if (UnpackHfBlock(bytes, file.Span().subspan(bmp::FileHeaderSize)) != HfStatus::Ok) {
    return BmhStatus::DecodeFailed;
  }
  const auto fileHeader = BmpFileHeaderFor(size);
  std::copy(fileHeader.begin(), fileHeader.end(), file.Span().begin());
  const ByteView unpacked = file.View();
  return AsBmh(HoldShowableBmp(
      unpacked, [&file] { return std::move(file); }, source));
}

Refusal ReadTilPicture(ByteView bytes, Picture::Source& source) {
  TilContents contents;
  const TilStatus status = ReadTil(bytes, contents);
  if (status == TilStatus::Ok) source = std::move(contents);
  return status;
}

}  // namespace

std::int32_t Picture::Width() const {
  if (const auto* held = std::get_if<HeldBmp>(&source_)) return held->Header.Width;
  return std::get<TilContents>(source_).Width;
}

std::int32_t Picture::Height() const {
  if (const auto* held = std::get_if<HeldBmp>(&source_)) return held->Header.Height;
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
  if (const auto* held = std::get_if<HeldBmp>(&source_)) {
    DrawBmp(held->File.View(), held->Header, rows);
    return;
  }
  const auto& til = std::get<TilContents>(source_);
  Bytes bottomUp(rows.size());
  DrawTilFrame(til, index, static_cast<std::size_t>(til.Width), bottomUp);
  FlipRows(bottomUp, til.Width, til.Height, rows);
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
