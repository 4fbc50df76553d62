#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/options.h"
#include "formats/bmp.h"
#include "formats/til_palette.h"

namespace tavrel {

// A TIL file keeps, of every frame, only the rows from the first to the last
// that hold a non-zero pixel and, of each such row, the span from its first to
// its last non-zero pixel. The ordinary variant is a 32-byte header, the
// palette of "00.bmp" and the data block; the fixed-frame variant is the data
// block alone, for 48x96 frames. Either stores the data block raw or as one HF
// block. The raw data block is a frame index (one 32-bit record offset per
// frame) followed by the frame records.
namespace til {
inline constexpr std::string_view Extension = ".til";
inline constexpr std::size_t HeaderSize = 32;
inline constexpr std::size_t PaletteSize = bmp::PaletteSize;
inline constexpr std::uint32_t DataOffset = HeaderSize + PaletteSize;  // 1056
inline constexpr std::uint32_t Signature = 29801;                      // "it\0\0"
inline constexpr std::uint32_t Constant = 1;
inline constexpr std::int32_t FixedWidth = 48;
inline constexpr std::int32_t FixedHeight = 96;

// Rows and columns are single bytes, and 255 marks "no row" and "no column".
inline constexpr std::uint8_t None = 255;
inline constexpr std::int32_t MaxSide = 255;

// Header fields.
inline constexpr std::size_t DataOffsetField = 0;
inline constexpr std::size_t SignatureField = 4;
inline constexpr std::size_t FrameCountField = 8;
inline constexpr std::size_t FrameWidthField = 12;
inline constexpr std::size_t FrameHeightField = 16;
inline constexpr std::size_t StoredSizeField = 20;
inline constexpr std::size_t ConstantField = 24;
inline constexpr std::size_t PackedField = 28;

inline constexpr std::size_t IndexEntrySize = 4;
inline constexpr std::size_t RecordHeadSize = 2;  // top row, row count
inline constexpr std::size_t SpanHeadSize = 3;    // start column, span length, gap flag
}  // namespace til

enum class TilStatus {
  Ok,
  NotTil,          // too short for its header, frames outside 1 to 255 pixels a side, or
                   // an index or records outside the data block or the frame
  NoFrames,        // a data block whose index counts no frame
  DecodeFailed,    // the HF block of a packed data block does not decode
  EncodeFailed,    // the codec found no code for the data block; its frame index alone
                   // holds two distinct byte values, so this is not expected
  TooLarge,        // a size that does not fit the formats' signed 32-bit fields
  FrameSize,       // frames narrower or lower than 1, or wider or higher than 255
  FixedFrameSize,  // the fixed-frame variant takes 48x96 frames only
  FrameTooShort,   // a frame holds fewer than width x height pixels
  // A folder of frame files refused as a whole or for one of its files:
  FirstFrameMissing,    // the folder holds no "00.bmp"
  NotBitmap,            // a frame file is no BMP at all
  FrameSizeDiffers,     // a frame is not as wide and high as "00.bmp"
  FramePaletteDiffers,  // a frame gives one of the indexes it uses another colour than "00.bmp"
};

// "00.bmp" ... "FF.bmp", "100.bmp" ...: the index in upper-case hexadecimal,
// at least two digits.
std::string FrameFileName(std::uint32_t index);

// The index whose frame file name `name` is, exactly as FrameFileName spells
// it; nothing for any other name ("2.bmp", "0a.bmp", "002.bmp").
std::optional<std::uint32_t> FrameIndexOf(std::string_view name);

// --- Writing ---------------------------------------------------------------

// One row of a frame scan: the columns from StartColumn on, Length of them,
// found at PixelOffset in the frame's pixels. An empty row is
// StartColumn 255, Length 0.
struct RowSpan {
  std::uint8_t StartColumn = til::None;
  std::uint8_t Length = 0;
  std::uint8_t Gap = 0;  // 1 when a zero pixel lies inside the span
  std::size_t PixelOffset = 0;
};

// The rows of one frame from its top row to its last non-empty row. An empty
// frame has TopRow 255 and no rows.
struct FrameScan {
  std::uint8_t TopRow = til::None;
  std::vector<RowSpan> Rows;

  std::size_t RecordSize() const;
};

// Frames are `width` x `height` pixel bytes as BMP files store them: rows of
// exactly `width` bytes, bottom row first. Both sides are 1 to 255.
FrameScan ScanFrame(ByteView pixels, std::int32_t width, std::int32_t height);

// Puts a TIL file together one frame at a time. Only the frame records are
// kept, never the frames' pixels, so a long series takes memory in proportion
// to the file it makes. Every TIL file is made here.
class TilAssembler {
 public:
  // Refuses (FrameSize, FixedFrameSize) sizes that the file cannot hold.
  static TilStatus CheckSize(std::int32_t width, std::int32_t height, const TilOptions& options);

  TilAssembler(std::int32_t width, std::int32_t height);

  // Makes room at once for the records of `frames` frames that hold pixels
  // everywhere, up to a few hundred megabytes: room that sparse frames leave
  // unused is never touched, while growing step by step moves the records
  // each time.
  void Reserve(std::uint32_t frames);

  // `pixels` are width x height bytes as ScanFrame takes them.
  TilStatus AddFrame(ByteView pixels);

  // The whole file: the ordinary variant's header, the palette and the data
  // block, or in the fixed-frame variant the data block alone; the data block
  // raw or packed as an HF block.
  TilStatus Finish(const TilOptions& options, const bmp::Palette& palette, Bytes& file) const;

  std::uint32_t FrameCount() const { return static_cast<std::uint32_t>(offsets_.size()); }

 private:
  // The data block's index: where each frame's record begins in the block.
  Bytes Index() const;

  std::int32_t width_;
  std::int32_t height_;
  std::vector<std::size_t> offsets_;  // of each record within records_
  Bytes records_;
};

// Frames of one size in one go, through TilAssembler.
TilStatus WriteTil(std::span<const ByteView> frames, std::int32_t width, std::int32_t height,
                   const bmp::Palette& palette, const TilOptions& options, Bytes& file);

// --- Reading ---------------------------------------------------------------

struct TilContents {
  bool FixedFrame = false;
  bool Packed = false;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  bmp::Palette Palette{};
  Bytes DataBlock;  // raw, whatever the file stored
  std::uint32_t FrameCount = 0;
  // Frames whose records were found sound, from the first on: all of them
  // when ReadTil accepts the file, those before the damaged one otherwise.
  std::uint32_t SoundFrames = 0;
};

// The ordinary variant's signature is the file's second word.
bool HasTilSignature(ByteView file);

// The TIL test: the file holds its first word, and its size is at least
// that word. No file that fails it is read as either variant.
bool PassesTilTest(ByteView file);

// Whether a file that passed the TIL test (its size at least its first word)
// is the fixed-frame variant, which has no signature as its second word, or
// is one HF block whose DataSize happens to be the signature.
bool IsFixedFrameTil(ByteView file);

// Tells the variant and the packing, unpacks the data block and checks every
// index entry, record and span against the data block and the frame size, so
// that every frame can then be drawn. On failure `out` holds what was read
// before the damage, as far as each step got: the variant and size, the data
// block once unpacked, the frame count its index gives, and the sound frames
// before the first damaged record, which DrawTilFrame draws all the same.
TilStatus ReadTil(ByteView file, TilContents& out);

// The bounding box of a frame's non-zero pixels, from the top-left.
struct FrameBox {
  bool Empty = true;
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

// The box of frame `index` (below SoundFrames) of contents that ReadTil read,
// found from its record's spans without drawing it: it costs what the record
// holds, not the frame's size.
FrameBox BoxOfTilFrame(const TilContents& contents, std::uint32_t index);

// Draws frame `index` of contents that ReadTil accepted into `pixels`: height
// rows of `stride` bytes (at least the width), bottom row first, zeroed first.
// False, with the pixels zero, for an index, a stride or data that ReadTil
// would not have accepted.
bool DrawTilFrame(const TilContents& contents, std::uint32_t index, std::size_t stride,
                  std::span<std::uint8_t> pixels);

}  // namespace tavrel
