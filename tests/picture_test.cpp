/*
 * Checks that pictures decoded for display match what went into their files, and that files which
 * cannot be shown are refused with the right message. Most of the work runs on BMP, BMH and TIL
 * bytes built in memory: DecodePicture gets them with a path whose extension picks the reader, and
 * the size, palette and frames are compared, rows top first. MessageAbout turns the refusal into
 * text, so an empty string stands for success. The last test goes through LoadPicture and a folder
 * on disk instead.
 */
#include "describe/picture.h"

#include <gtest/gtest.h>

#include <random>

#include "base/little_endian.h"
#include "base/messages.h"
#include "bmp_fixture.h"
#include "byte_compare.h"
#include "formats/bmh_format.h"
#include "formats/hf_block.h"
#include "formats/til_palette.h"
#include "io/status_messages.h"
#include "temp_dir.h"
#include "til_test_frames.h"

namespace tavrel {
namespace {

using testing::BmpLayout;
using testing::MakeBmp8;
using testing::TempDir;

// Rows as the viewer sees them, from a frame stored bottom row first.
Bytes TopDown(const Bytes& bottomUp, std::int32_t width, std::int32_t height) {
  // Rows are exactly width bytes, without padding: with a width of 2, {1, 2, 3, 4} becomes {3, 4,
  // 1, 2}.
  Bytes rows;
  for (std::int32_t row = height - 1; row >= 0; --row) {
    const auto from = bottomUp.begin() + static_cast<std::ptrdiff_t>(row * width);
    rows.insert(rows.end(), from, from + width);
  }
  return rows;
}

// Values stay below 16 to fit the layouts with 16 palette entries. At width 7 and height 5 the
// rows start with 0, 1, 2, 3 and 4, so rows in the wrong order show up in a comparison.
std::vector<std::uint8_t> Gradient(std::int32_t width, std::int32_t height) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height));
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7 % 16);
  return pixels;
}

void ShowsTheSourcePixelsAndPalette(const BmpLayout& layout);

// A BMP and the BMH made from it show the source's pixels and colours,
// whatever the source's layout.
TEST(PictureTest, BmpAndBmhShowTheSourcePixelsAndPalette) {
  BmpLayout topDown;
  topDown.Name = "short palette, top-down";
  topDown.PaletteEntries = 16;
  topDown.TopDown = true;
  BmpLayout rle8;
  rle8.Name = "RLE8";
  rle8.Rle8 = true;
  BmpLayout cutShort;
  cutShort.Name = "palette of 16 entries counted as 256";
  cutShort.PaletteEntries = 16;
  cutShort.ColoursCounted = 256;
  for (const BmpLayout& layout : {topDown, rle8, cutShort}) {
    SCOPED_TRACE(layout.Name);
    ShowsTheSourcePixelsAndPalette(layout);
  }
}

// A failed ASSERT returns from this function alone, so the calling test still goes on to the next
// layout.
void ShowsTheSourcePixelsAndPalette(const BmpLayout& layout) {
  // Uncompressed BMP rows are aligned to 4 bytes, so a width of 7 adds a padding byte that must
  // not turn up among the pixels.
  constexpr std::int32_t Width = 7;
  constexpr std::int32_t Height = 5;
  const std::vector<std::uint8_t> pixels = Gradient(Width, Height);
  const Bytes source = MakeBmp8(Width, Height, pixels, layout);
  // The expected palette comes from ReadBmp, which settles what a short palette's remaining
  // entries hold; the pixels are compared with the generated ones.
  BmpImage expected;
  ASSERT_EQ(ReadBmp(source, expected), BmpStatus::Ok);

  BmpHeader header;
  ASSERT_EQ(ParseBmpHeader(source, source.size(), header), BmpStatus::Ok);
  Bytes bmh;
  ASSERT_EQ(BmpToBmhBytes(source, header, bmh), BmhStatus::Ok);

  for (const auto& [path, bytes] : {std::pair{"a.bmp", source}, std::pair{"A.BMH", bmh}}) {
    SCOPED_TRACE(path);
    Picture picture;
    ASSERT_EQ(MessageAbout(path, DecodePicture(path, bytes, picture)), "");
    EXPECT_EQ(picture.Width(), Width);
    EXPECT_EQ(picture.Height(), Height);
    EXPECT_EQ(picture.FrameCount(), 1u);
    // Index 0 is an ordinary colour here, while the TIL test below expects it to be reported as
    // empty.
    EXPECT_FALSE(picture.ZeroIsEmpty());
    EXPECT_BYTES_EQ(expected.Palette, picture.Palette());
    EXPECT_BYTES_EQ(Bytes(pixels.begin(), pixels.end()), picture.Frame(0));
  }
}

// Frame k of a TIL shows frame k as it was put in, in either variant and packing.
TEST(PictureTest, TilFramesAreTheFramesPutIn) {
  std::mt19937 random(11);
  for (const bool fixed : {false, true}) {
    for (const bool compress : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "fixed " << fixed << ", compress " << compress);
      // The fixed variant has its own frame size; the other uses 13 by 9, unequal sides that would
      // expose width and height being swapped.
      const std::int32_t width = fixed ? til::FixedWidth : 13;
      const std::int32_t height = fixed ? til::FixedHeight : 9;
      std::vector<Bytes> frames;
      for (int k = 0; k < 4; ++k) frames.push_back(testing::SparseFrame(width, height, random));
      frames[2].assign(frames[2].size(), 0);  // an empty frame
      const std::vector<ByteView> views(frames.begin(), frames.end());
      bmp::Palette palette{};
      for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i);
      Bytes file;
      ASSERT_EQ(WriteTil(views, width, height, palette, {.Compress = compress, .FixedFrame = fixed},
                         file),
                TilStatus::Ok);

      Picture picture;
      ASSERT_EQ(MessageAbout("walk.til", DecodePicture("walk.til", file, picture)), "");
      ASSERT_EQ(picture.FrameCount(), frames.size());
      EXPECT_TRUE(picture.ZeroIsEmpty());
      // The fixed variant shows the built-in palette, not the one handed to WriteTil.
      EXPECT_BYTES_EQ(fixed ? BuiltInPalette() : palette, picture.Palette());
      for (std::uint32_t k = 0; k < frames.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_BYTES_EQ(TopDown(frames[k], width, height), picture.Frame(k));
      }
    }
  }
}

// One file to refuse and the bare message expected; the test adds the path through AboutFile.
struct RefusalCase {
  const char* Name;
  const char* Path;
  Bytes File;
  std::string_view Message;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.Name; }

// A function that returns a value cannot use the ASSERT macros, so a failed step yields an empty
// file, and the refusal test then runs on that.
Bytes DamagedBmh() {
  const Bytes source = MakeBmp8(4, 4, Gradient(4, 4));
  BmpHeader header;
  Bytes bmh;
  if (ParseBmpHeader(source, source.size(), header) != BmpStatus::Ok ||
      BmpToBmhBytes(source, header, bmh) != BmhStatus::Ok) {
    return {};
  }
  bmh.resize(bmh.size() - 2);  // the payload ends before its last code
  return bmh;
}

// A BMH file packing `data`, which need not be a BMP.
Bytes BmhOf(const Bytes& data) {
  Bytes bmh;
  return HuffEncode(data, bmh) == HfStatus::Ok ? bmh : Bytes{};
}

// A BMP whose width field says `width`, and the BMH made from it: the BMH
// conversion packs it whatever its width, a preview shows neither.
Bytes OfWidth(std::int32_t width) {
  Bytes file = MakeBmp8(4, 4, Gradient(4, 4));
  StoreI32(file.data() + bmp::WidthField, width);
  return file;
}

Bytes BmhOfWidth(std::int32_t width) {
  // The width is changed before packing, so the bad value travels inside the BMH and is met again
  // after unpacking.
  const Bytes source = OfWidth(width);
  BmpHeader header;
  Bytes bmh;
  if (ParseBmpHeader(source, source.size(), header) != BmpStatus::Ok ||
      BmpToBmhBytes(source, header, bmh) != BmhStatus::Ok) {
    return {};
  }
  return bmh;
}

class PictureRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// A damaged file is refused in the words its conversion uses, naming the file.
TEST_P(PictureRefusalTest, SaysWhatTheConversionSays) {
  const RefusalCase& c = GetParam();
  Picture picture;
  EXPECT_EQ(MessageAbout(c.Path, DecodePicture(c.Path, c.File, picture)),
            text::AboutFile(c.Path, c.Message));
}

// The message depends on the step that fails: a cut payload is a decode error, while four bytes
// that unpack but are no BMP give NotBmh. For the RLE8 files the claimed pixels count: 2048 by
// 1024 is 2,097,152, too many for so small a file. A width of 0 or -4 is refused as a bad size.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureRefusalTest,
    ::testing::Values(RefusalCase{"til too short", "x.til", Bytes(40, 1), text::NotTil},
                      RefusalCase{"bmh of the wrong magic", "x.bmh", Bytes(32, 0), text::NotBmh},
                      RefusalCase{"bmh cut short", "x.bmh", DamagedBmh(), text::DecodeError},
                      RefusalCase{"bmh holding no bmp", "x.bmh", BmhOf({1, 2, 1, 2}), text::NotBmh},
                      RefusalCase{"bmp of 24 bits", "x.bmp", testing::MakeBmpOfDepth(24, 2, 2),
                                  text::Not256Colour},
                      RefusalCase{"another extension", "x.png", Bytes(100, 0), text::NotImageFile},
                      // The extension alone picks the reader, in either case, as it
                      // picks the conversion.
                      RefusalCase{"bmh of capitals", "X.BMH", Bytes(32, 0), text::NotBmh},
                      RefusalCase{"bmp bytes under another extension", "x.png",
                                  testing::MakeBmp8(2, 2, Bytes(4, 1)), text::NotImageFile},
                      RefusalCase{"rle8 claiming 400 million pixels", "x.bmp",
                                  testing::Rle8Claiming(20000, 20000), text::TooLargeToShow},
                      RefusalCase{"a kilobyte of rle8 claiming 2 megapixels", "x.bmp",
                                  testing::Rle8Claiming(2048, 1024), text::TooLargeToShow},
                      RefusalCase{"bmp 0 pixels wide", "x.bmp", OfWidth(0), text::BadImageSize},
                      RefusalCase{"bmh of a bmp of negative width", "x.bmh", BmhOfWidth(-4),
                                  text::BadImageSize}),
    [](const auto& param) {
      // GoogleTest takes letters, digits and underscores in test names, so "bmh cut short" becomes
      // "bmh_cut_short". Case names therefore need to be unique and free of other punctuation.
      std::string name = param.param.Name;
      for (char& c : name) {
        if (c == ' ') c = '_';
      }
      return name;
    });

// A megapixel is shown whatever its file's size; beyond it a small file is
// not trusted with much memory (see the refusal above).
TEST(PictureTest, ASparseRle8FileOfAMegapixelIsShown) {
  // 1024 by 1024 is 1,048,576 pixels at one byte each, half of the smaller claim refused above.
  Picture picture;
  ASSERT_EQ(
      MessageAbout("x.bmp", DecodePicture("x.bmp", testing::Rle8Claiming(1024, 1024), picture)),
      "");
  EXPECT_EQ(picture.Width(), 1024);
  EXPECT_EQ(picture.Frame(0).size(), std::size_t{1024} * 1024);
}

TEST(PictureTest, LoadGivesFactsBesideTheRefusalOrPicture) {
  TempDir dir;
  // Nothing was written under this name, and the failure comes back in Refused beside the other
  // results.
  const LoadedPicture missing = LoadPicture(dir.Path("none.til"));
  EXPECT_EQ(MessageAbout(dir.Path("none.til"), missing.Refused),
            text::AboutFile(dir.Path("none.til"), text::CannotRead));

  dir.Write("a.bmp", MakeBmp8(3, 2, Gradient(3, 2)));
  const LoadedPicture loaded = LoadPicture(dir.Path("a.bmp"));
  EXPECT_EQ(MessageAbout(dir.Path("a.bmp"), loaded.Refused), "");
  EXPECT_EQ(loaded.Facts.Kind, FileKind::Bmp);
  EXPECT_EQ(loaded.Image.Width(), 3);
}

}  // namespace
}  // namespace tavrel
