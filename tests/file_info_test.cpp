/*
 * Builds small BMP, BMH and TIL files in memory and checks what DescribeFile reports for them: the
 * kind, the facts in the headers, the refusal text for each conversion, and where and why a file
 * is damaged. BmhOf and ThreeFrames make sound inputs with the library's own converters; the tests
 * then cut or overwrite bytes to get broken ones. Facts and damage are reported side by side, so a
 * broken file can carry both. The tests assert that an optional is set before reading through it.
 */
#include "describe/file_info.h"

#include <gtest/gtest.h>

#include "base/little_endian.h"
#include "base/messages.h"
#include "bmp_fixture.h"
#include "formats/bmh_format.h"
#include "formats/til_format.h"
#include "til_test_frames.h"

namespace tavrel {
namespace {
using testing::StoredPixels;

// Two rows of seven palette indices. The highest is 10, so the same picture also fits the 16-entry
// palette used below.
const std::vector<std::uint8_t> Picture = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0, 4};

// Packs a BMP in two steps: the parse fills the header that the packing step then takes. The
// checks are EXPECT because gtest's ASSERT macros only work in functions returning void, so a
// failure is recorded and the helper carries on.
Bytes BmhOf(const Bytes& bmp) {
  BmpHeader header;
  EXPECT_EQ(ParseBmpHeader(bmp, bmp.size(), header), BmpStatus::Ok);
  Bytes bmh;
  EXPECT_EQ(BmpToBmhBytes(bmp, header, bmh), BmhStatus::Ok);
  return bmh;
}

// Three 6x4 frames: a box at (1, 1) of 3x2, an empty frame, one pixel at (5, 3).
Bytes ThreeFrames(const TilOptions& options) {
  // The marked pixels keep their coordinates in both variants; only the canvas around them grows
  // when the frame is fixed.
  const std::int32_t width = options.FixedFrame ? til::FixedWidth : 6;
  const std::int32_t height = options.FixedFrame ? til::FixedHeight : 4;
  std::vector<std::uint8_t> first(static_cast<std::size_t>(width * height), 0);
  std::vector<std::uint8_t> third = first;
  // At width 6 these are indices 7 and 15, the pixels (1, 1) and (3, 2). Two opposite corners are
  // enough to span columns 1 to 3 and rows 1 to 2, a box of 3x2.
  first[static_cast<std::size_t>(width + 1)] = 7;
  first[static_cast<std::size_t>(2 * width + 3)] = 8;
  // At width 6 this is index 23, the last pixel of the frame, so the box touches both the right
  // and the bottom edge.
  third[static_cast<std::size_t>(3 * width + 5)] = 9;
  const std::vector<Bytes> frames = {StoredPixels(width, height, first), Bytes(first.size(), 0),
                                     StoredPixels(width, height, third)};
  // The views point into frames, which has to stay alive until WriteTil returns.
  std::vector<ByteView> views(frames.begin(), frames.end());
  Bytes file;
  EXPECT_EQ(WriteTil(views, width, height, bmp::Palette{}, options, file), TilStatus::Ok);
  return file;
}

// Checks the first count frames against those ThreeFrames draws. A count below 3 suits a file
// described only in part; it must not exceed 3, the size of the expected list.
void ExpectBoxes(const TilFacts& til, std::size_t count) {
  // Guards the indexing below. A failed ASSERT leaves only this helper, and the calling test goes
  // on.
  ASSERT_GE(til.Frames.size(), count);
  const std::vector<FrameBox> expected = {
      {.Empty = false, .Left = 1, .Top = 1, .Width = 3, .Height = 2},
      {},
      {.Empty = false, .Left = 5, .Top = 3, .Width = 1, .Height = 1}};
  for (std::size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(til.Frames[i].Empty, expected[i].Empty);
    EXPECT_EQ(til.Frames[i].Left, expected[i].Left);
    EXPECT_EQ(til.Frames[i].Top, expected[i].Top);
    EXPECT_EQ(til.Frames[i].Width, expected[i].Width);
    EXPECT_EQ(til.Frames[i].Height, expected[i].Height);
  }
}

TEST(FileInfoTest, DescribesBmpFilesAndWhatEachConversionWouldSay) {
  testing::BmpLayout topDown;
  topDown.TopDown = true;
  topDown.PaletteEntries = 16;
  const FileInfo canonical = DescribeFile("a.bmp", testing::MakeBmp8(7, 2, Picture));
  ASSERT_TRUE(canonical.Bmp);
  EXPECT_EQ(canonical.Kind, FileKind::Bmp);
  EXPECT_EQ(canonical.Bmp->Width, 7);
  EXPECT_EQ(canonical.Bmp->Height, 2);
  EXPECT_EQ(canonical.Bmp->BitsPerPixel, 8);
  EXPECT_EQ(canonical.Bmp->PaletteEntries, 256u);
  EXPECT_EQ(canonical.Bmp->BmhRefusal, "");
  EXPECT_EQ(canonical.Bmp->TilRefusal, "");
  // 7x2 is accepted for a TIL file with frames of free size, but it is not the one size the
  // fixed-frame variant takes.
  EXPECT_EQ(canonical.Bmp->FixedTilRefusal, text::FixedFrameSize);
  EXPECT_FALSE(canonical.Damaged);

  const FileInfo top = DescribeFile("t.bmp", testing::MakeBmp8(7, 2, Picture, topDown));
  ASSERT_TRUE(top.Bmp);
  EXPECT_TRUE(top.Bmp->TopDown());
  EXPECT_EQ(top.Bmp->PaletteEntries, 16u);
  EXPECT_FALSE(top.Damaged);

  // Another depth is refused by both conversions but is no damage.
  const FileInfo deep = DescribeFile("d.bmp", testing::MakeBmpOfDepth(24, 3, 3));
  ASSERT_TRUE(deep.Bmp);
  EXPECT_EQ(deep.Bmp->BitsPerPixel, 24);
  EXPECT_EQ(deep.Bmp->BmhRefusal, text::AboutFile("d.bmp", text::Not256Colour));
  EXPECT_EQ(deep.Bmp->TilRefusal, text::AboutFile("d.bmp", text::Not256Colour));
  EXPECT_FALSE(deep.Damaged);

  // The size is judged where pixels are drawn, not by the BMH conversion.
  Bytes narrow = testing::MakeBmp8(7, 2, Picture);
  // Only the width field changes; the palette and pixel bytes stay as they were.
  StoreI32(&narrow[bmp::WidthField], 0);
  const FileInfo zeroWide = DescribeFile("z.bmp", narrow);
  ASSERT_TRUE(zeroWide.Bmp && zeroWide.Damaged);
  EXPECT_EQ(zeroWide.Bmp->BmhRefusal, "");
  // As the TIL writer does, the frame size is judged from the headers first.
  EXPECT_EQ(zeroWide.Bmp->TilRefusal, text::AboutFile("z.bmp", text::FrameSizeUnsupported));
  EXPECT_EQ(zeroWide.Damaged->Where, "headers");

  Bytes cut = testing::MakeBmp8(7, 2, Picture);
  // The loss is at the very end, so headers and palette are whole and the width can still be
  // reported.
  cut.resize(cut.size() - 3);
  const FileInfo shortFile = DescribeFile("c.bmp", cut);
  ASSERT_TRUE(shortFile.Bmp && shortFile.Damaged);
  EXPECT_EQ(shortFile.Bmp->Width, 7);
  // The pixels start after the 14-byte file header, the 40-byte info header and 256 palette
  // entries of 4 bytes: 14 + 40 + 1024 = 1078. The offset names the start of the pixels, not the
  // point where the bytes run out.
  EXPECT_EQ(shortFile.Damaged->Where, "pixels at offset 1078");
  EXPECT_EQ(shortFile.Bmp->TilRefusal, text::AboutFile("c.bmp", text::PixelsMissing));
}

TEST(FileInfoTest, DescribesABmhFileAndTheImageInside) {
  const Bytes bmp = testing::MakeBmp8(7, 2, Picture);
  const Bytes bmh = BmhOf(bmp);
  const FileInfo info = DescribeFile("a.bmh", bmh);
  ASSERT_TRUE(info.Bmh);
  EXPECT_EQ(info.Kind, FileKind::Bmh);
  EXPECT_EQ(info.Bmh->Block.BlockSize, static_cast<std::int32_t>(bmh.size()));
  // The block's data size leaves out the 14-byte BMP file header, while UnpackedSize below counts
  // the whole BMP.
  EXPECT_EQ(info.Bmh->Block.DataSize, static_cast<std::int32_t>(bmp.size() - 14));
  EXPECT_EQ(info.Bmh->PackedSize, bmh.size());
  EXPECT_EQ(info.Bmh->UnpackedSize, bmp.size());
  ASSERT_TRUE(info.Bmh->Image);
  EXPECT_EQ(info.Bmh->Image->Width, 7);
  EXPECT_FALSE(info.Damaged);

  // Cut short, it is described as far as its header, then where it breaks.
  const Bytes cut(bmh.begin(), bmh.end() - 10);
  const FileInfo damaged = DescribeFile("cut.bmh", cut);
  ASSERT_TRUE(damaged.Bmh && damaged.Damaged);
  // The size comes from the block's header, so it still gives the uncut length, 10 bytes more than
  // the file now has.
  EXPECT_EQ(damaged.Bmh->Block.BlockSize, static_cast<std::int32_t>(bmh.size()));
  EXPECT_FALSE(damaged.Bmh->Image);
  EXPECT_EQ(damaged.Damaged->Where, "HF block");
  EXPECT_EQ(damaged.Damaged->Why, "the block, its code section or its payload ends early");
}

TEST(FileInfoTest, DescribesBothTilVariantsFrameByFrame) {
  struct Case {
    bool Compress;
    bool Fixed;
  };
  for (const Case c :
       {Case{true, false}, Case{false, false}, Case{true, true}, Case{false, true}}) {
    // The trace reads as two digits, compressed then fixed: "10" is a compressed file with frames
    // of free size.
    SCOPED_TRACE(std::to_string(c.Compress) + std::to_string(c.Fixed));
    // The fixed-frame variant has no signature: its extension tells it.
    const FileInfo info =
        DescribeFile("walk.til", ThreeFrames({.Compress = c.Compress, .FixedFrame = c.Fixed}));
    ASSERT_TRUE(info.Til);
    EXPECT_EQ(info.Kind, FileKind::Til);
    EXPECT_EQ(info.Til->FixedFrame, c.Fixed);
    EXPECT_EQ(info.Til->Packed, c.Compress);
    // Block facts exist only for a compressed file; a raw one has no HF block to describe.
    EXPECT_EQ(info.Til->Block.has_value(), c.Compress);
    EXPECT_EQ(info.Til->Width, c.Fixed ? 48 : 6);
    EXPECT_EQ(info.Til->FrameCount, 3u);
    if (!c.Fixed) ExpectBoxes(*info.Til, 3);
    EXPECT_FALSE(info.Damaged);
  }
}

// Frame 1's record claims rows below the frame: frame 0 is described, then
// where the file goes wrong.
TEST(FileInfoTest, DescribesADamagedTilAsFarAsItIsSound) {
  Bytes file = ThreeFrames({.Compress = false, .FixedFrame = false});
  // Reads the second index entry, one entry size past the start of the data block. Its value
  // counts from the data block, not from the start of the file, hence DataOffset is added again
  // below.
  const std::uint32_t second = LoadU32(file.data() + til::DataOffset + til::IndexEntrySize);
  file[til::DataOffset + second] = 3;      // top row
  // Starting at row 3 with 9 rows, the record would end at row 12 of a frame only 4 rows high.
  file[til::DataOffset + second + 1] = 9;  // row count
  const FileInfo info = DescribeFile("walk.til", file);
  ASSERT_TRUE(info.Til && info.Damaged);
  EXPECT_EQ(info.Til->FrameCount, 3u);
  // FrameCount is still the 3 the file declares, while Frames holds only those described before
  // the damage.
  EXPECT_EQ(info.Til->Frames.size(), 1u);
  ExpectBoxes(*info.Til, 1);
  EXPECT_EQ(info.Damaged->Where, "frame 1, record at data block offset " + std::to_string(second));

  const FileInfo unknown = DescribeFile("notes.txt", Bytes{1, 2, 3});
  EXPECT_EQ(unknown.Kind, FileKind::Unknown);
  // A file of no known kind is reported as damaged too, not just as Unknown.
  EXPECT_TRUE(unknown.Damaged);
}

// Each damage is named for what it is; a file that fails the TIL test is of
// no variant.
TEST(FileInfoTest, NamesWhatIsWrongWithATilHeader) {
  struct Case {
    const char* Name;
    Bytes File;
    // The expected VariantKnown: whether the file passes the TIL test despite its damage.
    bool Variant;
    std::string Why;
  };
  Bytes zeroWidth = ThreeFrames({.Compress = false, .FixedFrame = false});
  // The height stays 4, which is why the message expected below reads 0x4.
  StoreI32(&zeroWidth[til::FrameWidthField], 0);
  Bytes beyondItsSize = ThreeFrames({.Compress = false, .FixedFrame = false});
  // One byte past the end is the smallest value that reaches beyond the file.
  StoreU32(&beyondItsSize[til::DataOffsetField],
           static_cast<std::uint32_t>(beyondItsSize.size() + 1));
  // A zero width leaves the variant known, since the fault lies in the frame size. The other two
  // fail at the first word: one points past the end, and the other has 3 of the 4 bytes it needs.
  for (const Case& c :
       {Case{"frame width 0", zeroWidth, true, "frames of 0x4, outside 1 to 255 pixels a side"},
        Case{"first word beyond the file's size", beyondItsSize, false,
             "shorter than its own first word says"},
        Case{"three bytes", Bytes{4, 0, 0}, false,
             "the file ends at 3 bytes, before its first word"}}) {
    SCOPED_TRACE(c.Name);
    const FileInfo info = DescribeFile("walk.til", c.File);
    ASSERT_TRUE(info.Til && info.Damaged);
    EXPECT_EQ(info.Til->VariantKnown, c.Variant);
    EXPECT_EQ(info.Damaged->Where, "header");
    EXPECT_EQ(info.Damaged->Why, c.Why);
  }
}

}  // namespace
}  // namespace tavrel
