/*
 * Checks the TIL writer and reader against each other and against bytes written out by hand.
 * Helpers turn pixel buffers into a file or a bare data block, or wrap a hand-made block in an
 * ordinary header and palette; the tests compare the bytes, or read the file and draw its frames
 * back. A data block is an index of 32-bit offsets followed by one record per frame. It is the
 * whole file in the fixed-frame variant and follows header and palette in the ordinary one, raw or
 * packed in both. No state passes from one test to another.
 */
#include "formats/til_format.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "byte_compare.h"
#include "formats/hf_block.h"
#include "formats/til_palette.h"
#include "status_print.h"
#include "til_test_frames.h"

namespace tavrel {
namespace {

// Test names from the cases' own names.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
  // Googletest builds the full test name from this string, so within a suite each Name must be
  // unique and hold only letters, digits or underscores.
  return param.param.Name;
}

using testing::DrawAllFrames;
using testing::SparseFrame;
using testing::StoredPixels;

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

bmp::Palette TestPalette() {
  bmp::Palette palette{};
  for (std::size_t i = 0; i < palette.size(); ++i)
    palette[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return palette;
}

Bytes AsBytes(const bmp::Palette& palette) { return Bytes(palette.begin(), palette.end()); }

// Two 4x5 frames: blank rows above, between and below the drawing, a hole in a
// span, and an empty frame.
std::vector<Bytes> WorkedExampleFrames() {
  return {StoredPixels(4, 5, {0, 0, 0, 0,  //
                              0, 5, 0, 6,  //
                              0, 0, 0, 0,  //
                              7, 0, 0, 0,  //
                              0, 0, 0, 0}),
          Bytes(20, 0)};
}

// The index comes first: 0x08 is both the offset of frame 0 and the index length, which gives 8 /
// 4 = 2 frames. Frame 0 takes 2 bytes for top row and row count, then 6 + 3 + 4 bytes for its
// rows, so frame 1 starts at 8 + 15 = 23 = 0x17. A row is start column, span length, gap flag and
// pixels: 01 03 01 05 00 06 starts at column 1 and covers 3 pixels, one of them a hole.
const Bytes WorkedExampleBlock = {0x08, 0x00, 0x00, 0x00, 0x17, 0x00, 0x00, 0x00,  // index
                                  0x01, 0x03,                                      // frame 0
                                  0x01, 0x03, 0x01, 0x05, 0x00, 0x06,              // row 1
                                  0xFF, 0x00, 0x00,                                // row 2
                                  0x00, 0x01, 0x00, 0x07,                          // row 3
                                  0xFF, 0x00};                                     // frame 1

// The views point into the buffers of frames and own nothing, so the frames must outlive every use
// of the result.
std::vector<ByteView> Views(const std::vector<Bytes>& frames) {
  return std::vector<ByteView>(frames.begin(), frames.end());
}

Bytes Write(const std::vector<Bytes>& frames, std::int32_t width, std::int32_t height,
            const TilOptions& options) {
  Bytes file;
  // ASSERT_EQ returns without a value and so cannot stand in a function that returns Bytes. After
  // a failure the caller still gets a file, which may be empty, and has to cope with that.
  EXPECT_EQ(WriteTil(Views(frames), width, height, TestPalette(), options, file), TilStatus::Ok);
  return file;
}

// The raw data block of the frames, as the ordinary variant stores it.
Bytes RawBlock(const std::vector<Bytes>& frames, std::int32_t width, std::int32_t height) {
  const Bytes file = Write(frames, width, height, {.Compress = false, .FixedFrame = false});
  // If the write failed, the file can be shorter than the data offset, and begin() + DataOffset
  // would then lie past its end. An empty block lets the caller's comparison fail in the normal
  // way.
  return file.size() < til::DataOffset ? Bytes{}
                                       : Bytes(file.begin() + til::DataOffset, file.end());
}

// An ordinary file around a data block put together by hand.
Bytes OrdinaryRaw(std::int32_t width, std::int32_t height, const Bytes& block) {
  Bytes header(til::HeaderSize, 0);
  StoreU32(&header[til::DataOffsetField], til::DataOffset);
  StoreU32(&header[til::SignatureField], til::Signature);
  // The count stays 1 even for blocks with two index entries. That does no harm because the reader
  // takes the number of frames from the first index entry. The Packed field keeps the zero it got
  // from the header's initial fill.
  StoreU32(&header[til::FrameCountField], 1);
  StoreI32(&header[til::FrameWidthField], width);
  StoreI32(&header[til::FrameHeightField], height);
  StoreU32(&header[til::StoredSizeField], static_cast<std::uint32_t>(block.size()));
  StoreU32(&header[til::ConstantField], til::Constant);
  return Concat({header, AsBytes(TestPalette()), block});
}

TEST(TilDataBlockTest, WorkedExampleGivesTheDocumentedBlock) {
  EXPECT_BYTES_EQ(WorkedExampleBlock, RawBlock(WorkedExampleFrames(), 4, 5));
}

struct RecordCase {
  const char* Name;
  std::int32_t Width;
  std::int32_t Height;
  std::vector<std::uint8_t> TopDown;  // pixels not given are 0
  Bytes Block;
};

// Googletest finds this overload through the argument's namespace and uses it when it describes a
// parameter, so a failing case shows its name rather than a dump of the struct.
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.Name; }

Bytes Repeated(std::size_t count, std::uint8_t value) { return Bytes(count, value); }

std::vector<std::uint8_t> OnlyPixel(std::int32_t width, std::int32_t row, std::int32_t column,
                                    std::uint8_t value) {
  // The buffer ends with the row that holds the pixel; rows after it are left to the rule that
  // pixels not given are 0. Row 254, column 254 at width 255 gives 255 * 255 = 65025 values, with
  // the last one set.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * (row + 1)), 0);
  pixels[static_cast<std::size_t>(row * width + column)] = value;
  return pixels;
}

class TilRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(TilRecordTest, OneFrameGivesItsRecordAndReadsBack) {
  const RecordCase& c = GetParam();
  const std::vector<Bytes> frames = {StoredPixels(c.Width, c.Height, c.TopDown)};
  const Bytes block = RawBlock(frames, c.Width, c.Height);
  // This check does not stop the test, so the read-back below runs on the block the writer really
  // made. That block goes into a header built by OrdinaryRaw, which keeps the reading half
  // independent of the header the writer produces.
  EXPECT_BYTES_EQ(c.Block, block);

  TilContents contents;
  ASSERT_EQ(ReadTil(OrdinaryRaw(c.Width, c.Height, block), contents), TilStatus::Ok);
  EXPECT_FRAMES_EQ(frames, DrawAllFrames(contents));
}

// Each block starts with the index entry 4, since one frame needs one entry. FF 00 is the record
// of an empty frame. The corner case shows why sizes stop at 255: its last row and column are 254
// = 0xFE, which leaves 0xFF free as the empty mark. A span length may still be 0xFF, as in the
// full row. The two five-pixel cases have the same span, column 1 and length 3, and differ in the
// gap flag, which is 1 when a zero lies inside the span.
INSTANTIATE_TEST_SUITE_P(
    Records, TilRecordTest,
    ::testing::Values(
        RecordCase{"OneEmptyFrame", 3, 2, {}, {0x04, 0, 0, 0, 0xFF, 0x00}},
        RecordCase{"TopLeftPixel", 4, 3, {9}, {0x04, 0, 0, 0, 0x00, 0x01, 0x00, 0x01, 0x00, 9}},
        RecordCase{"BottomRightOf255x255",
                   255,
                   255,
                   OnlyPixel(255, 254, 254, 42),
                   {0x04, 0, 0, 0, 0xFE, 0x01, 0xFE, 0x01, 0x00, 42}},
        RecordCase{"OneRowInTheMiddle",
                   2,
                   5,
                   {0, 0, 0, 0, 0, 4},
                   {0x04, 0, 0, 0, 0x02, 0x01, 0x01, 0x01, 0x00, 4}},
        RecordCase{"HoleInsideTheSpan",
                   5,
                   1,
                   {0, 3, 0, 3, 0},
                   {0x04, 0, 0, 0, 0x00, 0x01, 0x01, 0x03, 0x01, 3, 0, 3}},
        RecordCase{"ContiguousRunHasNoGap",
                   5,
                   1,
                   {0, 3, 3, 3, 0},
                   {0x04, 0, 0, 0, 0x00, 0x01, 0x01, 0x03, 0x00, 3, 3, 3}},
        RecordCase{"FullRowOf255Pixels", 255, 1, std::vector<std::uint8_t>(255, 1),
                   Concat({{0x04, 0, 0, 0, 0x00, 0x01, 0x00, 0xFF, 0x00}, Repeated(255, 1)})}),
    CaseName<RecordCase>);

TEST(TilWriteTest, RefusesWhatTheFormatCannotHold) {
  const std::vector<Bytes> wide = {Bytes(300 * 10, 1)};
  const std::vector<Bytes> high = {Bytes(10 * 256, 1)};
  const std::vector<Bytes> shortFrame = {Bytes(4 * 5 - 1, 1)};
  const std::vector<Bytes> frame4x5 = {Bytes(4 * 5, 1)};
  // Frames is a reference, yet the {} in the last row is sound: a temporary bound to a reference
  // member in braced aggregate initialization lives as long as the array. Width and height are
  // tried separately from the buffer size, so the frames in the FrameSize cases hold at least as
  // many bytes as any positive product asks for. The short frame has 19 bytes where 4 * 5 = 20 are
  // needed, and 4x5 is no fixed-frame size, which must be 48x96.
  const struct {
    const std::vector<Bytes>& Frames;
    std::int32_t Width, Height;
    bool Fixed;
    TilStatus Expected;
  } cases[] = {
      {wide, 300, 10, false, TilStatus::FrameSize},
      {high, 10, 256, false, TilStatus::FrameSize},
      {wide, 0, 10, false, TilStatus::FrameSize},
      {wide, 10, -5, false, TilStatus::FrameSize},
      {shortFrame, 4, 5, false, TilStatus::FrameTooShort},
      {frame4x5, 4, 5, true, TilStatus::FixedFrameSize},
      {{}, 4, 5, false, TilStatus::NoFrames},
  };
  for (const auto& c : cases) {
    // The output starts with content, so the check for emptiness below proves that a refused write
    // clears it and does not merely leave it alone.
    Bytes file{1, 2, 3};
    EXPECT_EQ(WriteTil(Views(c.Frames), c.Width, c.Height, TestPalette(),
                       {.Compress = false, .FixedFrame = c.Fixed}, file),
              c.Expected)
        << c.Width << "x" << c.Height << (c.Fixed ? " fixed" : "");
    EXPECT_TRUE(file.empty());
  }
}

// Frames added one by one give the file that all frames at once give, and the
// assembler holds only what the file will.
TEST(TilWriteTest, AssemblerKeepsOnlyTheRecords) {
  // A fixed seed gives the same number sequence on each run. The order of the two SparseFrame
  // calls below is fixed too, because the elements of a braced list are evaluated from left to
  // right.
  std::mt19937 random(5);
  const std::vector<Bytes> frames = {SparseFrame(13, 7, random), Bytes(13 * 7, 0),
                                     SparseFrame(13, 7, random)};
  TilAssembler assembler(13, 7);
  for (const Bytes& frame : frames) ASSERT_EQ(assembler.AddFrame(frame), TilStatus::Ok);
  EXPECT_EQ(assembler.FrameCount(), 3u);
  Bytes file;
  ASSERT_EQ(assembler.Finish({.Compress = true, .FixedFrame = false}, TestPalette(), file),
            TilStatus::Ok);
  EXPECT_BYTES_EQ(Write(frames, 13, 7, {.Compress = true, .FixedFrame = false}), file);
}

TEST(FrameFileNameTest, IsUpperCaseHexOfAtLeastTwoDigits) {
  // The pairs sit on both sides of each change of width: 255 is still FF, 256 needs a third digit
  // and 4096 a fourth. Two digits are a minimum, so larger indexes are never cut, up to the eight
  // digits of the largest 32-bit value.
  const std::vector<std::pair<std::uint32_t, std::string>> cases = {
      {0, "00.bmp"},      {9, "09.bmp"},
      {10, "0A.bmp"},     {15, "0F.bmp"},
      {16, "10.bmp"},     {255, "FF.bmp"},
      {256, "100.bmp"},   {4095, "FFF.bmp"},
      {4096, "1000.bmp"}, {0xFFFFFFFF, "FFFFFFFF.bmp"}};
  for (const auto& [index, name] : cases) EXPECT_EQ(FrameFileName(index), name) << index;
}

TEST(BuiltInPaletteTest, MatchesTheTableEntryByEntry) {
  // Each entry as its four bytes in file order: blue, green, red, 0.
  const char* const rows[] = {
      "00000000 00008000 00800000 00808000 80000000 80008000 80800000 C0C0C000 C0DCC000 "
      "F0CAA600 5FFF5500 3C32F000 50FFFA00 FA968C00 F06EDC00 B01E1900",
      "01010100 0F0F0F00 1E1E1E00 2D2D2D00 3C3C3C00 4B4B4B00 5A5A5A00 6E6E6E00 82828200 "
      "91919100 A0A0A000 B4B4B400 C8C8C800 DCDCDC00 F0F0F000 FEFEFE00",
      "00051900 0B132800 15213600 202F4500 2B3E5300 364C6200 405A7100 4B687F00 56768E00 "
      "61849C00 6B92AB00 81A4BC00 96B6CD00 ACC8DD00 C1DAEE00 D7ECFF00",
      "00002800 00003700 00004B00 00006400 00007800 00008C00 0000A000 0000B400 0000C800 "
      "0000DC00 0000F000 0028F000 003CF000 0050F000 0064F000 0078F000",
      "000A5000 001E6400 00327800 00468C00 005AA000 006EB400 0082C800 0096DC00 00AAF000 "
      "00BEFF00 64D2FF00 78DCFF00 8CE6FF00 B4EBFF00 C8F0FF00 DCF5FF00",
      "00140500 08200F00 112D1900 19392300 21452D00 2A523700 325E4100 3A6A4B00 43775500 "
      "4B835F00 538F6900 5C9C7300 64A87D00 6CB48700 75C19100 7DCD9B00",
      "55230F00 642D1E00 733C2D00 7D463700 87504100 915A4B00 A0695A00 AF786900 B9827300 "
      "C38C7D00 CD968700 DCA59600 EBB4A500 FAC3B400 FFD7C800 FFE6D700",
      "46010100 5A140100 6E280100 823C0A00 96501E00 AA643200 BE784600 D28C5A00 E6A06E00 "
      "FAB48200 FFC89600 FFDCAA00 FFF0BE00 FFFFD200 FFFFE600 FFFFFA00",
      "1E010100 32141400 46282800 5A3C3C00 6E505000 82646400 96787800 AA8C8C00 4B5F7300 "
      "5F738700 73879B00 879BAF00 9BAFC300 AFC3D700 C3D7EB00 D7EBFF00",
      "007D7800 00918C00 00AFAA00 19CDC800 32EBE600 4BFFFA00 7DFFFA00 AFFFFA00 28788C00 "
      "2891A500 28AABE00 28C3D700 28DCF000 28EBFF00 5AEBFF00 8CEBFF00",
      "821E1900 A03C3700 BE5A5500 DC787300 FA969100 FFB4AF00 FFCDC800 FFEBE600 46145000 "
      "55235F00 6E3C7800 8C5A9600 A06EAA00 B987C300 D2A0DC00 F0BEFA00",
      "010F0F00 1E2D2D00 3C4B4B00 5A696900 82919100 A0AFAF00 C8D7D700 F0FFFF00 00180E00 "
      "07332000 0E4E3100 15694300",
  };
  std::vector<std::string> entries;
  for (const char* row : rows) {
    std::istringstream words(row);
    for (std::string word; words >> word;) entries.push_back(word);
  }
  // Eleven rows of 16 entries and one of 12 make 188. The check also catches a slip in the table:
  // without the comma between two rows, or the space at the end of a continued line, two
  // neighbouring words would merge and the count would drop.
  ASSERT_EQ(entries.size(), 188u);
  // The remaining 68 of the 256 entries are expected to be all zero, so the loop below covers the
  // palette to its end.
  entries.resize(256, "00000000");

  const auto& palette = BuiltInPalette();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    for (std::size_t b = 0; b < 4; ++b) {
      const auto expected =
          static_cast<std::uint8_t>(std::stoul(entries[i].substr(2 * b, 2), nullptr, 16));
      EXPECT_EQ(palette[4 * i + b], expected) << "entry " << i << " byte " << b;
    }
  }
}

struct Form {
  bool Compress;
  bool Fixed;

  TilOptions Options() const { return {.Compress = Compress, .FixedFrame = Fixed}; }
};

void PrintTo(const Form& form, std::ostream* os) {
  *os << (form.Fixed ? "fixed-frame" : "ordinary") << (form.Compress ? ", packed" : ", raw");
}

std::string FormName(const ::testing::TestParamInfo<Form>& info) {
  return std::string(info.param.Fixed ? "Fixed" : "Ordinary") +
         (info.param.Compress ? "Packed" : "Raw");
}

class TilFileFormTest : public ::testing::TestWithParam<Form> {
 protected:
  // The fixed-frame variant has no header to carry a size, so its frames must have the one size
  // the format sets. The ordinary forms use 13x7, where width and height differ and a mix-up of
  // the two shows.
  std::int32_t Width() const { return GetParam().Fixed ? til::FixedWidth : 13; }
  std::int32_t Height() const { return GetParam().Fixed ? til::FixedHeight : 7; }

  // Returns count + 1 frames, because the empty one is added at the end. Its size comes from the
  // first frame, so count must be at least 1.
  std::vector<Bytes> Frames(int count, unsigned seed) const {
    std::mt19937 random(seed);
    std::vector<Bytes> frames;
    for (int i = 0; i < count; ++i) frames.push_back(SparseFrame(Width(), Height(), random));
    frames.push_back(Bytes(frames.front().size(), 0));  // an empty frame among them
    return frames;
  }

  // A small drawing in the middle of an otherwise empty frame, and an empty
  // frame: every kind of record, in a file small enough to damage byte by byte.
  std::vector<Bytes> SmallFrames(unsigned seed) const {
    std::mt19937 random(seed);
    const Bytes drawing = SparseFrame(9, 5, random);
    Bytes frame(static_cast<std::size_t>(Width() * Height()), 0);
    for (std::size_t row = 0; row < 5; ++row) {
      // Shifts the 9x5 drawing by one row and two columns. At 13x7 its first pixel lands at 1 * 13
      // + 2 = 15, and it fills columns 2 to 10 of rows 1 to 5, which leaves blank rows and columns
      // on every side.
      std::copy_n(drawing.begin() + static_cast<std::ptrdiff_t>(row * 9), 9,
                  frame.begin() + static_cast<std::ptrdiff_t>((row + 1) * Width() + 2));
    }
    return {frame, Bytes(frame.size(), 0)};
  }
};

TEST_P(TilFileFormTest, LaysOutTheFileAndReadsItBack) {
  const Form form = GetParam();
  const std::vector<Bytes> frames = Frames(5, 1);
  const Bytes file = Write(frames, Width(), Height(), form.Options());
  // RawBlock always writes the ordinary raw form, whatever form is under test, so all four forms
  // are held to the same data block.
  const Bytes raw = RawBlock(frames, Width(), Height());

  const std::size_t dataOffset = form.Fixed ? 0 : til::DataOffset;
  // Stops the test if there is no data. The subspan and the header loads below need the file to
  // reach past this offset.
  ASSERT_GT(file.size(), dataOffset);
  const ByteView stored = ByteView(file).subspan(dataOffset);
  if (form.Compress) {
    EXPECT_EQ(LoadU32(stored.data()), stored.size()) << "an HF block reaching to the end";
    Bytes unpacked;
    ASSERT_EQ(HuffDecode(stored, unpacked), HfStatus::Ok);
    EXPECT_BYTES_EQ(raw, unpacked);
  } else {
    EXPECT_BYTES_EQ(raw, stored);
  }
  if (!form.Fixed) {
    // The numbers are written out rather than taken from til::, so a changed constant fails here
    // instead of moving writer and test together. The data offset is 32 header bytes plus 1024
    // palette bytes, which makes 1056.
    EXPECT_EQ(LoadU32(&file[til::DataOffsetField]), 1056u);
    EXPECT_EQ(LoadU32(&file[til::SignatureField]), 29801u);
    EXPECT_EQ(LoadU32(&file[til::FrameCountField]), frames.size());
    EXPECT_EQ(LoadI32(&file[til::FrameWidthField]), Width());
    EXPECT_EQ(LoadI32(&file[til::FrameHeightField]), Height());
    EXPECT_EQ(LoadU32(&file[til::StoredSizeField]), file.size() - 1056);
    EXPECT_EQ(LoadU32(&file[til::ConstantField]), 1u);
    EXPECT_EQ(LoadU32(&file[til::PackedField]), form.Compress ? 1u : 0u);
    EXPECT_BYTES_EQ(AsBytes(TestPalette()), ByteView(file).subspan(32, 1024));
  }

  TilContents contents;
  ASSERT_EQ(ReadTil(file, contents), TilStatus::Ok);
  EXPECT_EQ(contents.FixedFrame, form.Fixed);
  EXPECT_EQ(contents.Packed, form.Compress);
  EXPECT_EQ(contents.Width, Width());
  EXPECT_EQ(contents.Height, Height());
  EXPECT_BYTES_EQ(raw, contents.DataBlock);
  // A fixed-frame file stores no palette. The one passed to Write is therefore lost, and the
  // reader supplies the built-in palette instead.
  EXPECT_BYTES_EQ(AsBytes(form.Fixed ? BuiltInPalette() : TestPalette()),
                  AsBytes(contents.Palette));
  EXPECT_FRAMES_EQ(frames, DrawAllFrames(contents));
}

// Cut short anywhere, a file is refused; with any byte changed it is refused
// or gives the frames its data describe. The sanitizers watch for the rest.
TEST_P(TilFileFormTest, DamagedFilesAreRefusedOrDrawnWithinBounds) {
  const Form form = GetParam();
  const Bytes file = Write(SmallFrames(7), Width(), Height(), form.Options());
  TilContents contents;
  ASSERT_EQ(ReadTil(file, contents), TilStatus::Ok);

  // Each shorter length is tried, from the empty file to one byte less than the whole. In the
  // ordinary forms this cuts through header, palette and data block in turn.
  for (std::size_t length = 0; length < file.size(); ++length) {
    EXPECT_NE(ReadTil(ByteView(file).first(length), contents), TilStatus::Ok)
        << "cut to " << length;
  }

  int accepted = 0;
  Bytes changed = file;
  for (std::size_t i = 0; i < file.size(); ++i) {
    for (const std::uint8_t value : {std::uint8_t(file[i] ^ 0xFF), std::uint8_t(file[i] + 1),
                                     std::uint8_t(0), std::uint8_t(0x80)}) {
      // A value equal to the present byte would leave the file intact. It would be accepted and
      // counted, and the check on accepted at the end would then prove nothing.
      if (value == file[i]) continue;
      changed[i] = value;
      const TilStatus status = ReadTil(changed, contents);
      if (status == TilStatus::Ok) {
        ++accepted;
        for (std::uint32_t j = 0; j < contents.FrameCount; ++j) {
          // The buffer follows the size just read, not the size written, since a changed header
          // byte can give an accepted file with other dimensions. Likewise the loop runs over the
          // frame count the reader found.
          Bytes pixels(static_cast<std::size_t>(contents.Width) *
                       static_cast<std::size_t>(contents.Height));
          ASSERT_TRUE(DrawTilFrame(contents, j, static_cast<std::size_t>(contents.Width), pixels))
              << "byte " << i << " frame " << j;
        }
      } else {
        // Damage has to end in one of these four results. Any other status, such as one that
        // belongs to the writer, counts as a failure.
        EXPECT_TRUE(status == TilStatus::NotTil || status == TilStatus::NoFrames ||
                    status == TilStatus::DecodeFailed || status == TilStatus::TooLarge)
            << "byte " << i;
      }
    }
    // Puts the byte back before the next position, so each file tried differs from the good one in
    // exactly one byte.
    changed[i] = file[i];
  }
  // Pixel bytes (and, in the ordinary variant, the palette) can change freely.
  EXPECT_GT(accepted, 0);
}

INSTANTIATE_TEST_SUITE_P(AllForms, TilFileFormTest,
                         ::testing::Values(Form{.Compress = false, .Fixed = false},
                                           Form{.Compress = true, .Fixed = false},
                                           Form{.Compress = false, .Fixed = true},
                                           Form{.Compress = true, .Fixed = true}),
                         FormName);

TEST(TilFileTest, WorkedExampleReadsBackInOrdinaryForms) {
  const std::vector<Bytes> frames = WorkedExampleFrames();
  for (const bool compress : {false, true}) {
    TilContents contents;
    // Only the ordinary forms can hold this example, as the fixed-frame variant refuses 4x5
    // frames.
    ASSERT_EQ(ReadTil(Write(frames, 4, 5, {.Compress = compress, .FixedFrame = false}), contents),
              TilStatus::Ok);
    EXPECT_EQ(contents.FrameCount, 2u);
    EXPECT_FRAMES_EQ(frames, DrawAllFrames(contents)) << "compress " << compress;
  }
}

TEST(TilReadTest, SmallestFixedFrameFileReads) {
  const Bytes file = Write({Bytes(48 * 96, 0)}, 48, 96, {.Compress = false, .FixedFrame = true});
  // The whole file is one index entry and one empty record, 6 bytes, with nothing in front. The
  // extra parentheses around Bytes{...} are needed because the preprocessor would otherwise split
  // the macro's arguments at the commas inside the braces.
  ASSERT_BYTES_EQ((Bytes{0x04, 0, 0, 0, 0xFF, 0x00}), file);
  TilContents contents;
  ASSERT_EQ(ReadTil(file, contents), TilStatus::Ok);
  EXPECT_TRUE(contents.FixedFrame);
  EXPECT_FALSE(contents.Packed);
  ASSERT_EQ(contents.FrameCount, 1u);
  EXPECT_FRAMES_EQ(std::vector<Bytes>{Bytes(48 * 96, 0)}, DrawAllFrames(contents));
}

TEST(TilReadTest, HeaderFieldsAndGapFlagsThatTheReaderIgnoresChangeNothing) {
  const std::vector<Bytes> frames = WorkedExampleFrames();
  for (const bool compress : {false, true}) {
    Bytes file = Write(frames, 4, 5, {.Compress = compress, .FixedFrame = false});
    // The frame count still comes out as 2, from the index entry 8 / 4. Packed is set to the
    // opposite of the truth further down, so contents.Packed can match compress only if the reader
    // judges by the data block itself.
    StoreU32(&file[til::FrameCountField], 77);
    StoreU32(&file[til::StoredSizeField], 0xFFFFFFFF);
    StoreU32(&file[til::ConstantField], 9);
    StoreU32(&file[til::PackedField], compress ? 0 : 1);
    // Byte 12 is the 8-byte index, the 2-byte record head, then column and length. The hole stays
    // in the drawing because its zero is stored in the span like any other pixel. In the packed
    // form this position holds HF data, so it is left alone.
    if (!compress) file[til::DataOffset + 12] = 0;  // the gap flag of frame 0, row 1
    TilContents contents;
    ASSERT_EQ(ReadTil(file, contents), TilStatus::Ok);
    EXPECT_EQ(contents.Packed, compress);
    EXPECT_FRAMES_EQ(frames, DrawAllFrames(contents));
  }
}

TEST(TilReadTest, EmptyMarksHoldWhateverTheirCountsSay) {
  // Frame 0: top row 255 with a row count of 5. Frame 1: a first row marked
  // empty with a span length of 9 (three bytes all the same), then pixel 8.
  const Bytes block = {0x08, 0,    0,    0,    0x0A, 0,    0,    0,    0xFF, 0x05,
                       0x01, 0x02, 0xFF, 0x09, 0x01, 0x03, 0x01, 0x00, 0x08};
  TilContents contents;
  // Frame 1 starts at row 1 with two rows. The first is skipped as empty; taking its length of 9
  // at face value would run past the 4-pixel width. The next span then belongs to row 2, column 3,
  // which is pixel 2 * 4 + 3 = 11, the twelfth value below.
  ASSERT_EQ(ReadTil(OrdinaryRaw(4, 5, block), contents), TilStatus::Ok);
  EXPECT_FRAMES_EQ(
      (std::vector<Bytes>{Bytes(20, 0), StoredPixels(4, 5, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8})}),
      DrawAllFrames(contents));
}

// No writer makes a file without frames; one that counts none is damaged.
TEST(TilReadTest, FirstIndexEntryBelowFourIsRefused) {
  // Each frame needs a 4-byte entry, so a first entry of 3 still has room for none. Negative
  // values must give the same result and not turn into huge unsigned counts.
  for (const std::int32_t first : {0, 3, -4, -1000}) {
    Bytes block(8, 0);
    StoreI32(block.data(), first);
    TilContents contents;
    EXPECT_EQ(ReadTil(OrdinaryRaw(4, 5, block), contents), TilStatus::NoFrames) << first;
  }
  TilContents contents;
  // These 64 zero bytes have no signature in the second word, so they are read as a fixed-frame
  // file, and the first word 0 is its first index entry.
  EXPECT_EQ(ReadTil(Bytes(64, 0), contents), TilStatus::NoFrames);
}

// The signature tells the ordinary variant; the first word need only pass
// the TIL test, which a negative one always does.
TEST(TilReadTest, OrdinaryFileReadsWhateverItsFirstWordWithinItsSize) {
  const std::vector<Bytes> frames = WorkedExampleFrames();
  for (const bool compress : {false, true}) {
    Bytes file = Write(frames, 4, 5, {.Compress = compress, .FixedFrame = false});
    const auto size = static_cast<std::int32_t>(file.size());
    // The file size itself is the largest first word that passes: the raw example has 1056 + 25 =
    // 1081 bytes, and 1081 is accepted. One more than the size is refused, as the case
    // OrdinaryFirstWordBeyondTheEnd shows.
    for (const std::int32_t first : {0, -1, 32, size}) {
      SCOPED_TRACE(::testing::Message() << "compress " << compress << ", first word " << first);
      StoreI32(&file[til::DataOffsetField], first);
      TilContents contents;
      ASSERT_EQ(ReadTil(file, contents), TilStatus::Ok);
      EXPECT_FALSE(contents.FixedFrame);
      EXPECT_EQ(contents.Packed, compress);
      EXPECT_FRAMES_EQ(frames, DrawAllFrames(contents));
    }
  }
}

// An ordinary file holding an HF block's marks in the fields the reader does
// not use (its length as first word, the HF magic as frame count, the
// signature again as Packed) is still the ordinary file its second word says.
TEST(TilReadTest, OrdinaryFileWithTheMarksOfAnHfBlockReadsAsOrdinary) {
  const std::vector<Bytes> frames = WorkedExampleFrames();
  struct Case {
    const char* Name;
    bool Compress;
    std::uint32_t Packed;
  };
  // In the last two cases a raw and a packed file carry the same word in the Packed field. The
  // reader can tell them apart only by the data block.
  for (const Case c : {Case{"raw, Packed 0", false, 0}, Case{"packed, Packed 1", true, 1},
                       Case{"raw, Packed the signature", false, til::Signature},
                       Case{"packed, Packed the signature", true, til::Signature}}) {
    SCOPED_TRACE(c.Name);
    Bytes file = Write(frames, 4, 5, {.Compress = c.Compress, .FixedFrame = false});
    StoreU32(&file[til::DataOffsetField], static_cast<std::uint32_t>(file.size()));
    StoreU32(&file[til::FrameCountField], hf::Magic);
    StoreU32(&file[til::PackedField], c.Packed);
    TilContents contents;
    ASSERT_EQ(ReadTil(file, contents), TilStatus::Ok);
    EXPECT_FALSE(contents.FixedFrame);
    EXPECT_EQ(contents.Packed, c.Compress);
    EXPECT_FRAMES_EQ(frames, DrawAllFrames(contents));
  }
}

// A packed fixed-frame block whose raw size is 29801 carries the ordinary
// variant's signature as its second word; it must still read as what it is.
TEST(TilReadTest, FixedFrameFileWithTheSignatureAsSecondWordReadsBack) {
  // A full record is 2 + 96 * (3 + 48) = 4898 bytes, and six of them make 29388. The last record
  // is 2 + 7 * 51 + (3 + 23) = 385, and the index of seven entries adds 28. The sum is 29388 + 385
  // + 28 = 29801, so changing a frame here breaks the match.
  std::vector<Bytes> frames(6, Bytes(48 * 96, 1));  // 6 full records of 4898 bytes
  std::vector<std::uint8_t> last(48 * 8, 2);        // 7 full rows and one of 23 pixels
  std::fill(last.begin() + 48 * 7 + 23, last.end(), 0);
  frames.push_back(StoredPixels(48, 96, last));

  const Bytes file = Write(frames, 48, 96, {.Compress = true, .FixedFrame = true});
  // Confirms that the file has the property the test is about. Without it the test could pass on a
  // file that holds no such second word.
  ASSERT_EQ(LoadU32(&file[4]), til::Signature);
  TilContents contents;
  ASSERT_EQ(ReadTil(file, contents), TilStatus::Ok);
  EXPECT_TRUE(contents.FixedFrame);
  EXPECT_EQ(contents.DataBlock.size(), 29801u);
  EXPECT_FRAMES_EQ(frames, DrawAllFrames(contents));
}

struct RefusalCase {
  const char* Name;
  Bytes File;
  TilStatus Expected;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.Name; }

Bytes WithGeometry(std::int32_t width, std::int32_t height) {
  // The block holds one empty frame, whose record is valid at any frame size. A refusal can
  // therefore come only from the width or height, or from what the caller changes afterwards.
  return OrdinaryRaw(width, height, {0x04, 0, 0, 0, 0xFF, 0x00});
}

Bytes OrdinaryFirstWordBeyondTheEnd() {
  Bytes file = WithGeometry(4, 5);
  StoreI32(&file[til::DataOffsetField], static_cast<std::int32_t>(file.size() + 1));
  return file;
}

Bytes PackedGarbage() {
  Bytes block(64, 0);
  // A first word equal to the block's own length marks it as packed, so the reader tries to decode
  // it and reports DecodeFailed, not NotTil. A raw block could not start this way, since its index
  // would fill the block and leave no room for records.
  StoreU32(block.data(), 64);
  return OrdinaryRaw(4, 5, block);
}

class TilRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(TilRefusalTest, IsRefused) {
  TilContents contents;
  EXPECT_EQ(ReadTil(GetParam().File, contents), GetParam().Expected);
}

// The bare cases come first: 7 exceeds a file of 6 bytes. Among the hand-made blocks, an index of
// 8 bytes does not fit in 6, and offset 0x40 = 64 lies outside 10 bytes. Top row 4 with two rows
// reaches row 5 of a frame whose last row is 4. Column 2 plus length 3 is 5, one past width 4. The
// remaining raw ones end too early: in the record head, within the pixels, or after one of three
// rows.
INSTANTIATE_TEST_SUITE_P(
    Broken, TilRefusalTest,
    ::testing::Values(
        RefusalCase{"ThreeBytes", {0x04, 0, 0}, TilStatus::NotTil},
        RefusalCase{"FirstWordBeyondTheEnd", {0x07, 0, 0, 0, 0xFF, 0x00}, TilStatus::NotTil},
        RefusalCase{"OrdinaryFirstWordBeyondTheEnd", OrdinaryFirstWordBeyondTheEnd(),
                    TilStatus::NotTil},
        RefusalCase{"OrdinaryWithoutDataBlock", OrdinaryRaw(4, 5, {}), TilStatus::NotTil},
        RefusalCase{"OrdinaryDataBlockOfThreeBytes", OrdinaryRaw(4, 5, {1, 0, 0}),
                    TilStatus::NotTil},
        RefusalCase{"ZeroWidth", WithGeometry(0, 5), TilStatus::NotTil},
        RefusalCase{"NegativeHeight", WithGeometry(4, -5), TilStatus::NotTil},
        RefusalCase{"WiderThan255", WithGeometry(256, 5), TilStatus::NotTil},
        RefusalCase{"HigherThan255", WithGeometry(4, 0x10000), TilStatus::NotTil},
        RefusalCase{"IndexLongerThanTheBlock", OrdinaryRaw(4, 5, {0x08, 0, 0, 0, 0xFF, 0x00}),
                    TilStatus::NotTil},
        RefusalCase{"RecordOffsetBeyondTheBlock",
                    OrdinaryRaw(4, 5, {0x08, 0, 0, 0, 0x40, 0, 0, 0, 0xFF, 0x00}),
                    TilStatus::NotTil},
        RefusalCase{"RecordCutInItsHead", OrdinaryRaw(4, 5, {0x04, 0, 0, 0, 0xFF}),
                    TilStatus::NotTil},
        RefusalCase{"RowsBelowTheFrame",
                    OrdinaryRaw(4, 5, {0x04, 0, 0, 0, 0x04, 0x02, 0x00, 0x01, 0x00, 1, 0xFF, 0, 0}),
                    TilStatus::NotTil},
        RefusalCase{"SpanPastTheRightEdge",
                    OrdinaryRaw(4, 5, {0x04, 0, 0, 0, 0x00, 0x01, 0x02, 0x03, 0x00, 1, 2, 3}),
                    TilStatus::NotTil},
        RefusalCase{"SpanPixelsPastTheBlock",
                    OrdinaryRaw(4, 5, {0x04, 0, 0, 0, 0x00, 0x01, 0x00, 0x03, 0x00, 1, 2}),
                    TilStatus::NotTil},
        RefusalCase{"FewerSpansThanRows",
                    OrdinaryRaw(4, 5, {0x04, 0, 0, 0, 0x00, 0x03, 0x00, 0x01, 0x00, 1}),
                    TilStatus::NotTil},
        RefusalCase{"PackedBlockThatDoesNotDecode", PackedGarbage(), TilStatus::DecodeFailed}),
    CaseName<RefusalCase>);

TEST(TilDrawTest, RefusesIndexesAndBuffersThatDoNotFit) {
  TilContents contents;
  ASSERT_EQ(ReadTil(Write(WorkedExampleFrames(), 4, 5, {.Compress = false, .FixedFrame = false}),
                    contents),
            TilStatus::Ok);
  Bytes pixels(20, 0xAB);
  EXPECT_FALSE(DrawTilFrame(contents, 2, 4, pixels));
  // A refused draw still clears a buffer of the right size, so the caller never sees old content
  // as a picture.
  EXPECT_EQ(pixels, Bytes(20, 0));
  Bytes wrongSize(19);
  EXPECT_FALSE(DrawTilFrame(contents, 0, 4, wrongSize));
  // The size agrees with the stride here, 3 * 5 = 15, so the refusal must come from the stride
  // being smaller than the width of 4.
  Bytes narrowStride(15);
  EXPECT_FALSE(DrawTilFrame(contents, 0, 3, narrowStride));
}

// Rows of a wider stride hold the frame's pixels at their start, zeros after.
TEST(TilDrawTest, DrawsIntoPaddedRows) {
  TilContents contents;
  const std::vector<Bytes> frames = WorkedExampleFrames();
  ASSERT_EQ(ReadTil(Write(frames, 4, 5, {.Compress = false, .FixedFrame = false}), contents),
            TilStatus::Ok);
  // The buffer starts out nonzero, so padding that the draw left untouched would show up as 0xAB
  // in the comparison.
  Bytes padded(8 * 5, 0xAB);
  ASSERT_TRUE(DrawTilFrame(contents, 0, 8, padded));
  Bytes expected(8 * 5, 0);
  for (std::size_t row = 0; row < 5; ++row) {
    std::copy_n(frames[0].begin() + static_cast<std::ptrdiff_t>(row * 4), 4,
                expected.begin() + static_cast<std::ptrdiff_t>(row * 8));
  }
  EXPECT_BYTES_EQ(expected, padded);
}

}  // namespace
}  // namespace tavrel
