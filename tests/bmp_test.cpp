#include "formats/bmp.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "bmp_fixture.h"
#include "bmp_layouts.h"
#include "byte_compare.h"
#include "convert/bmh_convert.h"
#include "convert/til_convert.h"
#include "fake_ui.h"
#include "formats/til_format.h"
#include "image_compare.h"
#include "status_print.h"
#include "temp_dir.h"

namespace tavrel {
namespace {
using testing::BmpFixture;
using testing::BmpLayout;
using testing::FakeUi;
using testing::TempDir;

// Rows bottom row first, as ReadBmp gives them.
Bytes BottomUp(const BmpFixture& fixture) {
  const std::vector<std::uint8_t> topDown = fixture.TopDownPixels();
  const auto w = static_cast<std::size_t>(fixture.Width);
  const auto h = static_cast<std::size_t>(fixture.Height);
  Bytes rows(w * h);
  for (std::size_t row = 0; row < h; ++row) {
    std::copy_n(topDown.begin() + static_cast<std::ptrdiff_t>(row * w), w,
                rows.begin() + static_cast<std::ptrdiff_t>((h - 1 - row) * w));
  }
  return rows;
}

class BmpLayoutTest : public ::testing::TestWithParam<BmpFixture> {};

TEST_P(BmpLayoutTest, ReadsPixelsAndPalette) {
  const BmpFixture& fixture = GetParam();
  const Bytes file = fixture.File();
  BmpImage image;
  ASSERT_EQ(ReadBmp(file, image), BmpStatus::Ok);
  EXPECT_EQ(image.Header.Width, fixture.Width);
  EXPECT_EQ(image.Header.Height, fixture.Height);
  EXPECT_EQ(image.Header.TopDown, fixture.Layout.TopDown);
  EXPECT_BYTES_EQ(BottomUp(fixture), image.Pixels);
  // The stored entries, then zeros.
  const std::size_t stored = fixture.Layout.PaletteEntries * bmp::PaletteEntrySize;
  const std::size_t at = bmp::FileHeaderSize + fixture.Layout.InfoSize;
  EXPECT_BYTES_EQ(ByteView(file).subspan(at, stored), ByteView(image.Palette).first(stored));
  EXPECT_BYTES_EQ(Bytes(bmp::PaletteSize - stored, 0), ByteView(image.Palette).subspan(stored));
}

// BMP -> BMH -> BMP gives a canonical file with every pixel's colour.
TEST_P(BmpLayoutTest, ComesBackFromBmhCanonicalWithItsColours) {
  const BmpFixture& fixture = GetParam();
  TempDir dir;
  FakeUi ui;
  const Bytes source = fixture.File();
  dir.Write("in.bmp", source);
  ASSERT_EQ(BmpToBmh(dir.Path("in.bmp"), ui), Outcome::Converted);
  dir.MakeFolder("back");
  std::filesystem::rename(dir.Root() / "in.bmh", dir.Root() / "back" / "in.bmh");
  ASSERT_EQ(BmhToBmp(dir.Path("back/in.bmh"), ui), Outcome::Converted);
  const Bytes restored = dir.Read("back/in.bmp");
  EXPECT_EQ(LoadU32(&restored[bmp::InfoSizeField]), bmp::InfoHeaderSize);
  EXPECT_EQ(LoadU32(&restored[bmp::PixelOffsetField]), bmp::DataOffset);
  EXPECT_EQ(LoadU32(&restored[bmp::CompressionField]),
            fixture.Layout.Rle8 ? bmp::Rle8 : bmp::Uncompressed);
  EXPECT_SAME_COLOURS(source, restored);
  EXPECT_TRUE(ui.messages.empty());
}

// Frames -> TIL -> frames gives standard frame files with every pixel's colour.
TEST_P(BmpLayoutTest, ComesBackFromTilAsStandardFrames) {
  const BmpFixture& fixture = GetParam();
  TempDir dir;
  FakeUi ui;
  const Bytes source = fixture.File();
  dir.MakeFolder("walk");
  dir.Write("walk/00.bmp", source);
  dir.Write("walk/01.bmp", source);
  for (const bool compress : {false, true}) {
    ASSERT_EQ(FramesToTil(dir.Path("walk/00.bmp"), {.Compress = compress, .FixedFrame = false}, ui),
              Outcome::Converted);
    dir.MakeFolder("back");
    std::filesystem::rename(dir.Root() / "walk.til", dir.Root() / "back" / "walk.til");
    ASSERT_EQ(TilToFrames(dir.Path("back/walk.til"), ui), Outcome::Converted);
    for (const char* frame : {"back/walk/00.bmp", "back/walk/01.bmp"}) {
      const Bytes back = dir.Read(frame);
      const std::size_t size = bmp::DataOffset + bmp::RowStride(fixture.Width) *
                                                     static_cast<std::size_t>(fixture.Height);
      EXPECT_EQ(back.size(), size) << frame;
      EXPECT_EQ(LoadU32(&back[bmp::FileSizeField]), size) << frame;
      EXPECT_EQ(LoadU32(&back[bmp::ImageSizeField]), size - bmp::DataOffset) << frame;
      EXPECT_SAME_COLOURS(source, back) << frame;
    }
    std::filesystem::remove_all(dir.Root() / "back");
  }
  EXPECT_TRUE(ui.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, BmpLayoutTest, ::testing::ValuesIn(testing::AllBmpLayouts()),
                         [](const ::testing::TestParamInfo<BmpFixture>& param) {
                           return param.param.Layout.Name;
                         });

// Colours counted beyond the palette the pixels leave room for: the entries
// stored are the palette. Qt refuses such files, so they are not among the
// layouts its test compares. Colours counted below the entries stored: every
// entry before the pixels is kept, since the pixels may use it all the same.
BmpFixture Counted(const char* name, std::uint32_t stored, std::uint32_t counted) {
  BmpFixture fixture;
  fixture.Layout.Name = name;
  fixture.Layout.PaletteEntries = stored;
  fixture.Layout.ColoursCounted = counted;
  return fixture;
}

INSTANTIATE_TEST_SUITE_P(PaletteCounts, BmpLayoutTest,
                         ::testing::Values(Counted("PaletteShorterThanItsCount", 16, 256),
                                           Counted("PaletteCountBeyond256", 16, 305402420),
                                           Counted("PaletteLongerThanItsCount", 256, 16)),
                         [](const ::testing::TestParamInfo<BmpFixture>& param) {
                           return param.param.Layout.Name;
                         });

// How a file lays out its uncompressed rows, and what its size fields say
// about it. Every row is written as named; the reader must find its pixels,
// not a sheared copy of them.
struct RowLayout {
  const char* Name;
  std::int32_t Width;
  bool PadRows;
  std::uint32_t Trailing;                 // bytes after the pixels
  std::function<void(Bytes&)> SetFields;  // the size fields, once the file is made
};

void PrintTo(const RowLayout& c, std::ostream* os) { *os << c.Name; }

constexpr std::int32_t RowsHigh = 7;

std::uint32_t PixelBytes(std::int32_t width) {
  return static_cast<std::uint32_t>(width * RowsHigh);
}

// The size fields of a frame file this tool once wrote: 1078 + W*H, W*H.
std::function<void(Bytes&)> OlderFrameFields(std::int32_t width) {
  return [width](Bytes& f) {
    StoreU32(&f[bmp::FileSizeField], bmp::DataOffset + PixelBytes(width));
    StoreU32(&f[bmp::ImageSizeField], PixelBytes(width));
  };
}

class BmpRowLayoutTest : public ::testing::TestWithParam<RowLayout> {};

TEST_P(BmpRowLayoutTest, ReadsThePixelsAsStored) {
  const RowLayout& c = GetParam();
  BmpFixture fixture;
  fixture.Width = c.Width;
  fixture.Height = RowsHigh;
  fixture.Layout.PadRows = c.PadRows;
  fixture.Layout.Trailing = c.Trailing;
  Bytes file = fixture.File();
  c.SetFields(file);
  BmpImage image;
  ASSERT_EQ(ReadBmp(file, image), BmpStatus::Ok);
  EXPECT_BYTES_EQ(BottomUp(fixture), image.Pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BmpRowLayoutTest,
    ::testing::Values(
        RowLayout{"CanonicalPadded", 13, true, 0, [](Bytes&) {}},
        // Writers that count the image size without padding still pad rows.
        RowLayout{"ImageSizeOfUnpaddedRowsOverPaddedRows", 13, true, 0,
                  [](Bytes& f) { StoreU32(&f[bmp::ImageSizeField], PixelBytes(13)); }},
        RowLayout{"LastRowWithoutItsPaddingNorAnImageSize", 13, true, 0,
                  [](Bytes& f) {
                    f.resize(f.size() - 3);
                    StoreU32(&f[bmp::FileSizeField], static_cast<std::uint32_t>(f.size()));
                    StoreU32(&f[bmp::ImageSizeField], 0);
                  }},
        RowLayout{"OlderFrameFile", 13, false, 0, OlderFrameFields(13)},
        // A file long enough for padded rows holds them, whatever its size
        // fields say.
        RowLayout{"OlderFrameFieldsOverPaddedRows", 13, true, 0, OlderFrameFields(13)},
        RowLayout{"TooShortForPaddedRows", 13, false, 0,
                  [](Bytes& f) { StoreU32(&f[bmp::ImageSizeField], 0); }},
        RowLayout{"TooShortForPaddedRowsWithTrailingBytes", 13, false, 2,
                  [](Bytes& f) { StoreU32(&f[bmp::ImageSizeField], PixelBytes(13)); }},
        RowLayout{"WidthMultipleOf4", 16, true, 5, OlderFrameFields(16)}),
    [](const ::testing::TestParamInfo<RowLayout>& param) { return std::string(param.param.Name); });

// Data that stops before the end of the bitmap leaves the rest 0, as skipped
// pixels are; a delta skips pixels within and across rows.
TEST(BmpReadTest, Rle8EscapesDrawWhatTheySay) {
  BmpLayout layout;
  layout.Rle8 = true;
  Bytes file = testing::MakeBmp8(6, 3, {}, layout);
  const std::size_t pixels = LoadU32(&file[bmp::PixelOffsetField]);
  file.resize(pixels);
  // Row 0 (bottom): two 7s, delta right 1 and up 1, absolute 1 2 3 (padded
  // to an even length), end of line, then six 9s and data that simply ends.
  const Bytes rle = {2, 7, 0, 2, 1, 1, 0, 3, 1, 2, 3, 0, 0, 0, 6, 9};
  file.insert(file.end(), rle.begin(), rle.end());
  StoreU32(&file[bmp::FileSizeField], static_cast<std::uint32_t>(file.size()));
  BmpImage image;
  ASSERT_EQ(ReadBmp(file, image), BmpStatus::Ok);
  EXPECT_BYTES_EQ((Bytes{7, 7, 0, 0, 0, 0,  //
                         0, 0, 0, 1, 2, 3,  //
                         9, 9, 9, 9, 9, 9}),
                  image.Pixels);
}

// Writers that pad rows to whole words run past the right edge; a delta may
// leave the image. What lies outside is dropped.
TEST(BmpReadTest, Rle8DropsWhatFallsOutsideTheImage) {
  BmpLayout layout;
  layout.Rle8 = true;
  Bytes file = testing::MakeBmp8(6, 2, {}, layout);
  file.resize(LoadU32(&file[bmp::PixelOffsetField]));
  // Eight 4s in a row of six, then an absolute run of three from column 4, a
  // delta far above the image and a run there.
  const Bytes rle = {8, 4, 0, 0, 0, 2, 4, 0, 0, 3, 1, 2, 3, 0, 0, 2, 0, 9, 5, 5, 0, 1};
  file.insert(file.end(), rle.begin(), rle.end());
  BmpImage image;
  ASSERT_EQ(ReadBmp(file, image), BmpStatus::Ok);
  EXPECT_BYTES_EQ((Bytes{4, 4, 4, 4, 4, 4,  //
                         0, 0, 0, 0, 1, 2}),
                  image.Pixels);
}

// Judging a file tells what reading it would, on every cut of every layout.
TEST(BmpJudgeTest, AgreesWithReadingOnEveryCut) {
  for (const BmpFixture& fixture : testing::AllBmpLayouts()) {
    const Bytes file = fixture.File();
    for (std::size_t length = 0; length <= file.size(); ++length) {
      const ByteView cut(file.data(), length);
      BmpImage image;
      ASSERT_EQ(JudgeBmp(cut), ReadBmp(cut, image)) << fixture.Layout.Name << " cut to " << length;
    }
  }
}

// A few bytes that claim 1.8 GB of pixels are judged without decoding them:
// the debug suite's allocation ceiling would stop a judge that decodes.
TEST(BmpJudgeTest, TakesNoMemoryForTheClaimedPixels) {
  EXPECT_EQ(JudgeBmp(testing::Rle8Claiming(65543, -28160)), BmpStatus::Ok);
  Bytes cut = testing::Rle8Claiming(65543, -28160);
  cut.resize(LoadU32(&cut[bmp::PixelOffsetField]));
  cut.insert(cut.end(), {0, 5, 1, 2});  // an absolute run of five, cut short
  EXPECT_EQ(JudgeBmp(cut), BmpStatus::PixelsMissing);
}

struct Refusal {
  const char* Name;
  std::function<void(Bytes&)> Damage;
  BmpStatus Expected;
};

void PrintTo(const Refusal& c, std::ostream* os) { *os << c.Name; }

class BmpRefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(BmpRefusalTest, IsRefusedWithItsReason) {
  BmpLayout layout;
  layout.PaletteEntries = 16;
  layout.Rle8 = std::string(GetParam().Name).starts_with("Rle");
  Bytes file = testing::MakeBmp8(13, 7, std::vector<std::uint8_t>(13 * 7, 5), layout);
  GetParam().Damage(file);
  BmpImage image;
  EXPECT_EQ(ReadBmp(file, image), GetParam().Expected);
  EXPECT_TRUE(image.Pixels.empty());
  EXPECT_EQ(JudgeBmp(file), GetParam().Expected);
}

const std::size_t PixelsAt = 14 + 40 + 16 * 4;

INSTANTIATE_TEST_SUITE_P(
    Broken, BmpRefusalTest,
    ::testing::Values(
        Refusal{"NotBm", [](Bytes& f) { f[0] = 'X'; }, BmpStatus::NotBmp},
        Refusal{"ShorterThanItsHeaders", [](Bytes& f) { f.resize(53); }, BmpStatus::NotBmp},
        Refusal{"Os2Version1Header", [](Bytes& f) { StoreU32(&f[14], 12); },
                BmpStatus::NotIndexed8},
        Refusal{"SixteenBits", [](Bytes& f) { StoreU16(&f[28], 16); }, BmpStatus::NotIndexed8},
        Refusal{"Rle4Compression", [](Bytes& f) { StoreU32(&f[30], 2); }, BmpStatus::NotIndexed8},
        Refusal{"ZeroWidth", [](Bytes& f) { StoreI32(&f[18], 0); }, BmpStatus::BadSize},
        Refusal{"ZeroHeight", [](Bytes& f) { StoreI32(&f[22], 0); }, BmpStatus::BadSize},
        Refusal{"MorePixelsThan32BitsCount",
                [](Bytes& f) {
                  StoreI32(&f[18], 0x10000);
                  StoreI32(&f[22], 0x10000);
                },
                BmpStatus::BadSize},
        // Judged by its padded rows, which no 32-bit size counts, not by its
        // pixels, which would then be missing.
        Refusal{"PaddedRowsBeyond32Bits",
                [](Bytes& f) {
                  StoreI32(&f[18], 0x7FFFFFFD);
                  StoreI32(&f[22], 1);
                },
                BmpStatus::BadSize},
        Refusal{"NoRoomForAPaletteEntry", [](Bytes& f) { StoreU32(&f[10], 14 + 40 + 3); },
                BmpStatus::BadPalette},
        Refusal{"PixelsInsideTheHeaders", [](Bytes& f) { StoreU32(&f[10], 20); },
                BmpStatus::BadPalette},
        Refusal{"PaletteRunsPastTheEnd", [](Bytes& f) { f.resize(14 + 40 + 15 * 4); },
                BmpStatus::BadPalette},
        Refusal{"PixelsPastTheEnd",
                [](Bytes& f) { StoreU32(&f[10], static_cast<std::uint32_t>(f.size() + 1)); },
                BmpStatus::PixelsMissing},
        // Headers that give padded rows over a file that ends inside them: a
        // cut file, which read at the width would come out sheared.
        Refusal{"PaddedRowsCutByTheirImageSize", [](Bytes& f) { f.resize(PixelsAt + 13 * 7 + 9); },
                BmpStatus::PixelsMissing},
        Refusal{"PaddedRowsCutByTheirFileSize",
                [](Bytes& f) {
                  f.resize(PixelsAt + 13 * 7 + 9);
                  StoreU32(&f[34], 0);
                },
                BmpStatus::PixelsMissing},
        Refusal{"PaddedRowsCutWhateverItsImageSizeSays",
                [](Bytes& f) {
                  f.resize(PixelsAt + 13 * 7 + 9);
                  StoreU32(&f[2], static_cast<std::uint32_t>(f.size()));
                  StoreU32(&f[34], 5);
                },
                BmpStatus::PixelsMissing},
        // Too short even for rows of exactly the width.
        Refusal{"LastRowCut", [](Bytes& f) { f.resize(PixelsAt + 13 * 7 - 1); },
                BmpStatus::PixelsMissing},
        Refusal{"RleAbsoluteRunCut",
                [](Bytes& f) {
                  f.resize(PixelsAt);
                  f.insert(f.end(), {0, 5, 1, 2});
                },
                BmpStatus::PixelsMissing}),
    [](const ::testing::TestParamInfo<Refusal>& param) { return std::string(param.param.Name); });

}  // namespace
}  // namespace tavrel
