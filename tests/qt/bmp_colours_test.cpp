// Checks the conversions against a BMP reader that is not ours: Qt's. Every
// image Qt reads must come back from BMP -> BMH -> BMP and from frames -> TIL
// -> frames with every pixel's colour, and every frame file written back must
// be one that Qt (and ImageMagick) reads.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "bmp_layouts.h"
#include "convert/bmh_convert.h"
#include "convert/til_convert.h"
#include "fake_ui.h"
#include "formats/bmp.h"
#include "formats/til_format.h"
#include "temp_dir.h"

namespace tavrel {
namespace {
namespace fs = std::filesystem;
using testing::FakeUi;
using testing::TempDir;

QImage Load(const std::string& path) { return QImage(QString::fromStdString(path), "BMP"); }

// Which pixels of an RLE8 file its data never draw (skipped by a delta, an end
// of line or an early end), by viewer position: Qt leaves them as whatever its
// buffer held, while the conversions make them index 0. Only the positions are
// walked here; the colours still come from Qt.
std::vector<bool> UndrawnPixels(const Bytes& file) {
  const std::int32_t width = LoadI32(&file[bmp::WidthField]);
  const std::int32_t height = std::abs(LoadI32(&file[bmp::HeightField]));
  std::vector<bool> undrawn(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                            LoadU32(&file[bmp::CompressionField]) == bmp::Rle8);
  if (!undrawn.front()) return undrawn;
  std::size_t p = LoadU32(&file[bmp::PixelOffsetField]);
  std::int32_t x = 0;
  std::int32_t row = 0;  // from the bottom
  const auto draw = [&](std::int32_t count) {
    for (std::int32_t i = 0; i < count && x < width && row < height; ++i, ++x) {
      undrawn[static_cast<std::size_t>((height - 1 - row) * width + x)] = false;
    }
  };
  while (p + 1 < file.size()) {
    const std::uint8_t count = file[p];
    const std::uint8_t value = file[p + 1];
    p += 2;
    if (count > 0) {
      draw(count);
    } else if (value == 0) {
      x = 0;
      ++row;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      if (p + 1 >= file.size()) break;
      x += file[p];
      row += file[p + 1];
      p += 2;
    } else {
      draw(value);
      p += (value + 1u) & ~1u;
    }
  }
  return undrawn;
}

// What an undrawn source pixel must become: a BMH file keeps the RLE8 data, so
// Qt leaves the same pixels undefined in both; frame files hold index 0 there.
enum class Undrawn { Undefined, Index0 };

// Same size, and the same red, green and blue at every pixel.
::testing::AssertionResult SameColoursInQt(const std::string& expected, const std::string& actual,
                                           const std::vector<bool>& undrawn, Undrawn as) {
  const QImage a = Load(expected);
  const QImage b = Load(actual);
  if (a.isNull() || b.isNull()) {
    return ::testing::AssertionFailure() << "Qt cannot read " << (a.isNull() ? expected : actual);
  }
  if (a.size() != b.size()) {
    return ::testing::AssertionFailure() << "sizes " << a.width() << "x" << a.height() << " and "
                                         << b.width() << "x" << b.height();
  }
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const bool defined = !undrawn[static_cast<std::size_t>(y * a.width() + x)];
      if (!defined && as == Undrawn::Undefined) continue;
      const QRgb pa = defined ? a.pixel(x, y) : a.color(0);
      const QRgb pb = b.pixel(x, y);
      if (qRed(pa) != qRed(pb) || qGreen(pa) != qGreen(pb) || qBlue(pa) != qBlue(pb)) {
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << "): " << std::hex
                                             << (pa & 0xFFFFFF) << " and " << (pb & 0xFFFFFF);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Runs `source` through both conversions in a fresh folder and compares what
// comes back with it in Qt.
void ExpectBothRoundTrips(const Bytes& source, const std::string& what) {
  SCOPED_TRACE(what);
  TempDir dir;
  FakeUi ui;
  dir.Write("in.bmp", source);
  ASSERT_EQ(BmpToBmh(dir.Path("in.bmp"), ui), Outcome::Converted);
  dir.MakeFolder("bmh");
  fs::rename(dir.Root() / "in.bmh", dir.Root() / "bmh" / "in.bmh");
  ASSERT_EQ(BmhToBmp(dir.Path("bmh/in.bmh"), ui), Outcome::Converted);
  const std::vector<bool> undrawn = UndrawnPixels(source);
  EXPECT_TRUE(
      SameColoursInQt(dir.Path("in.bmp"), dir.Path("bmh/in.bmp"), undrawn, Undrawn::Undefined))
      << "through BMH";

  dir.MakeFolder("walk");
  dir.Write("walk/00.bmp", source);
  dir.Write("walk/01.bmp", source);
  ASSERT_EQ(FramesToTil(dir.Path("walk/00.bmp"), {.Compress = true, .FixedFrame = false}, ui),
            Outcome::Converted);
  dir.MakeFolder("til");
  fs::rename(dir.Root() / "walk.til", dir.Root() / "til" / "walk.til");
  ASSERT_EQ(TilToFrames(dir.Path("til/walk.til"), ui), Outcome::Converted);
  for (const char* frame : {"til/walk/00.bmp", "til/walk/01.bmp"}) {
    EXPECT_TRUE(SameColoursInQt(dir.Path("in.bmp"), dir.Path(frame), undrawn, Undrawn::Index0))
        << "through TIL, " << frame;
  }
  EXPECT_TRUE(ui.messages.empty());
}

Bytes ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(QtColoursTest, EveryFixtureLayoutComesBackWithItsColours) {
  for (const testing::BmpFixture& fixture : testing::AllBmpLayouts()) {
    ExpectBothRoundTrips(fixture.File(), fixture.Layout.Name);
  }
}

// The suite's 8-bit images that Qt reads, but for those with information
// headers under 40 bytes (OS/2 1.x and the 16-byte OS/2 2.x form), which are
// refused as no 256-colour bitmap.
TEST(QtColoursTest, BmpSuiteImagesComeBackWithTheirColours) {
  const fs::path suite = fs::path(TAVREL_CORPUS_DIR) / "bmpsuite";
  if (!fs::is_directory(suite)) GTEST_SKIP() << "no BMP suite at " << suite;
  int checked = 0;
  for (const char* folder : {"g", "q"}) {
    for (const auto& entry : fs::directory_iterator(suite / folder)) {
      const Bytes source = ReadAll(entry.path());
      if (source.size() < bmp::HeadersSize || LoadU16(&source[bmp::BitsPerPixelField]) != 8 ||
          LoadU32(&source[bmp::InfoSizeField]) < bmp::InfoHeaderSize) {
        continue;
      }
      if (Load(entry.path().string()).isNull()) continue;
      ExpectBothRoundTrips(source, entry.path().string());
      ++checked;
    }
  }
  EXPECT_GT(checked, 10);
}

// ImageMagick writes 8-bit BMP3 files RLE8-compressed and BMP files with a V5
// header; ./test.sh installs it.
TEST(QtColoursTest, ImageMagickFilesComeBackWithTheirColours) {
  ASSERT_EQ(std::system("command -v convert >/dev/null 2>&1"), 0)
      << "ImageMagick's convert is missing (./test.sh installs it)";
  TempDir dir;
  testing::BmpFixture fixture;
  fixture.Width = 37;
  fixture.Height = 11;
  fixture.Layout.PaletteEntries = 40;
  dir.Write("source.bmp", fixture.File());
  const std::string convert = "convert '" + dir.Path("source.bmp") + "' -type Palette ";
  ASSERT_EQ(std::system((convert + "-compress RLE 'BMP3:" + dir.Path("rle.bmp") + "'").c_str()), 0);
  ASSERT_EQ(std::system((convert + "'BMP:" + dir.Path("v5.bmp") + "'").c_str()), 0);

  const Bytes rle = dir.Read("rle.bmp");
  ASSERT_EQ(LoadU16(&rle[bmp::BitsPerPixelField]), 8);
  ASSERT_EQ(LoadU32(&rle[bmp::CompressionField]), bmp::Rle8);
  ExpectBothRoundTrips(rle, "ImageMagick RLE8");
  const Bytes v5 = dir.Read("v5.bmp");
  ASSERT_EQ(LoadU16(&v5[bmp::BitsPerPixelField]), 8);
  ASSERT_EQ(LoadU32(&v5[bmp::InfoSizeField]), 124u);
  ExpectBothRoundTrips(v5, "ImageMagick V5");
}

// Frame files of every width TIL holds open in Qt and in ImageMagick at their
// size and with their pixels.
TEST(QtColoursTest, FrameFilesOfEveryWidthOpenElsewhere) {
  TempDir dir;
  FakeUi ui;
  bmp::Palette palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i * 5);
  std::string list;
  for (std::int32_t width = 1; width <= til::MaxSide; ++width) {
    const std::int32_t height = 3;
    Bytes frame(static_cast<std::size_t>(width * height), 0);
    for (std::size_t i = 0; i < frame.size(); i += 2)
      frame[i] = static_cast<std::uint8_t>(i % 200 + 1);
    const ByteView frames[] = {frame};
    Bytes til;
    ASSERT_EQ(
        WriteTil(frames, width, height, palette, {.Compress = false, .FixedFrame = false}, til),
        TilStatus::Ok);
    const std::string name = "w" + std::to_string(width);
    dir.Write(name + ".til", til);
    ASSERT_EQ(TilToFrames(dir.Path(name + ".til"), ui), Outcome::Converted);

    const QImage image = Load(dir.Path(name + "/00.bmp"));
    ASSERT_FALSE(image.isNull()) << "width " << width;
    ASSERT_EQ(image.width(), width);
    ASSERT_EQ(image.height(), height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::uint8_t index = frame[static_cast<std::size_t>((height - 1 - y) * width + x)];
        const QRgb pixel = image.pixel(x, y);
        ASSERT_EQ(qBlue(pixel), palette[4 * index]) << "width " << width << " at " << x << "," << y;
        ASSERT_EQ(qRed(pixel), palette[4 * index + 2]) << "width " << width;
      }
    }
    list += " '" + dir.Path(name + "/00.bmp") + "'";
  }
  // One ImageMagick run over all of them: it refuses a file whose rows it
  // cannot find, and prints each size it read.
  const std::string sizes = dir.Path("sizes.txt");
  ASSERT_EQ(std::system(("identify -format '%w %h\\n'" + list + " > '" + sizes + "'").c_str()), 0);
  std::ifstream in(sizes);
  for (std::int32_t width = 1; width <= til::MaxSide; ++width) {
    int w = 0;
    int h = 0;
    ASSERT_TRUE(in >> w >> h) << "width " << width;
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, 3);
  }
}

}  // namespace
}  // namespace tavrel
