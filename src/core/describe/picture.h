#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "base/large_buffer.h"
#include "describe/file_info.h"
#include "formats/bmp.h"
#include "formats/til_format.h"
#include "io/files.h"
#include "io/status_messages.h"

// What a look inside a BMP, BMH or TIL file shows: its frames as palette
// indexes and its palette, decoded by the readers the conversions use, so a
// preview and a conversion never disagree about a pixel.
namespace tavrel {

// Nothing larger than a signed 32-bit count of bytes converts either way; the
// BMP's own file header comes on top.
inline constexpr std::size_t MaxPictureFileSize = Int32Max + bmp::FileHeaderSize;

// A BMP file, or the one a BMH file unpacks to, held whole: its frame is
// drawn from the file's own bytes, never decoded into a buffer between.
struct HeldBmp {
  UnfilledBytes File;
  BmpHeader Header;
  bmp::Palette Palette{};
};

class Picture {
 public:
  using Source = std::variant<HeldBmp, TilContents>;

  std::int32_t Width() const;
  std::int32_t Height() const;
  std::uint32_t FrameCount() const;
  const bmp::Palette& Palette() const;
  // TIL frames store index 0 as "nothing here": it has no colour of its own.
  bool ZeroIsEmpty() const { return std::holds_alternative<TilContents>(source_); }
  // A TIL file's contents, its variant and packing among them; nothing for an image.
  const TilContents* Til() const { return std::get_if<TilContents>(&source_); }

  // Frame `index` (below FrameCount) as Width x Height palette indexes, rows
  // from the top down as the image is seen.
  Bytes Frame(std::uint32_t index) const;
  // The same into `rows`, which holds Width x Height bytes.
  void DrawFrame(std::uint32_t index, std::span<std::uint8_t> rows) const;

 private:
  friend Refusal DecodePicture(FileKind, ByteView, Picture&);

  Source source_;
};

// Decodes `bytes`, the file at `path`, the way the conversion of its kind by
// its extension (KindOf) would read it, and refuses it as that conversion
// would, or as too large to show; nothing when `picture` holds the file's frames.
Refusal DecodePicture(const std::string& path, ByteView bytes, Picture& picture);
// The same for a file whose kind the caller knows.
Refusal DecodePicture(FileKind kind, ByteView bytes, Picture& picture);

struct LoadedPicture {
  Picture Image;
  Refusal Refused;  // nothing when Image holds the file
  FileInfo Facts;
};

// Reads the file at `path` once for both its picture and its facts.
LoadedPicture LoadPicture(const std::string& path);

}  // namespace tavrel
