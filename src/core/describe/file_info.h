#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/little_endian.h"
#include "formats/file_kind.h"
#include "formats/til_format.h"
#include "io/files.h"

// What a BMP, BMH or TIL file holds, told without converting it: the facts
// that tavrel-cli's info prints and a preview shows beside the picture.
namespace tavrel {

// Where a file stops being sound, and why. What comes before it is described.
struct Damage {
  std::string Where;
  std::string Why;
};

struct BmpFacts {
  // The file begins with "BM" and holds both headers: only then do the
  // numbers below say anything.
  bool Headers = false;
  std::uint32_t InfoSize = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;  // as stored: negative for top-down rows
  std::uint16_t BitsPerPixel = 0;
  std::uint32_t Compression = 0;
  std::uint32_t PixelOffset = 0;
  std::optional<std::uint32_t> PaletteEntries;  // once the headers are sound
  bool TopDown() const { return Height < 0; }
  // What each conversion would say when it refuses the file, in its own
  // words; empty when it accepts it.
  std::string BmhRefusal;
  std::string TilRefusal;
  std::string FixedTilRefusal;
};

struct HfFacts {
  std::int32_t BlockSize = 0;
  std::int32_t DataSize = 0;
  std::uint32_t Magic = 0;
  std::int32_t PayloadBits = 0;
};

struct BmhFacts {
  HfFacts Block;
  std::uint64_t PackedSize = 0;
  std::uint64_t UnpackedSize = 0;  // the BMP the block unpacks to, file header included
  std::optional<BmpFacts> Image;   // once the block unpacks
};

struct TilFacts {
  // The file passes the TIL test: only then do the variant and the packing
  // say anything.
  bool VariantKnown = false;
  bool FixedFrame = false;
  bool Packed = false;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::optional<HfFacts> Block;                // of a packed data block
  std::optional<std::uint64_t> DataBlockSize;  // once unpacked
  std::optional<std::uint32_t> FrameCount;     // once the frame index is read
  std::vector<FrameBox> Frames;                // every sound frame, from the first
};

struct FileInfo {
  FileKind Kind = FileKind::Unknown;
  std::uint64_t Size = 0;
  std::optional<BmpFacts> Bmp;
  std::optional<BmhFacts> Bmh;
  std::optional<TilFacts> Til;
  std::optional<Damage> Damaged;
};

// `name` is the file's path: messages name it, and with the first bytes it
// decides the kind (KindOf, formats/file_kind.h).
FileInfo DescribeFile(const std::string& name, ByteView bytes);

// The largest file read whole to be described: no file of the formats is larger.
inline constexpr std::size_t MaxDescribedFileSize = Int32Max;

}  // namespace tavrel
