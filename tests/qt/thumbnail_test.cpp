// tavrel-thumbnail run as a desktop runs it, its PNG held against the
// preview's export of the same frame as Qt encodes it: both decoded by Qt,
// pixel by pixel, each thumbnail pixel against the frame pixel it scales.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <string>
#include <vector>

#include "app/preview_session.h"
#include "bmp_fixture.h"
#include "describe/picture.h"
#include "io/status_messages.h"
#include "preview_files.h"
#include "qt/bgra_image.h"
#include "run_process.h"
#include "temp_dir.h"

namespace tavrel {
namespace {
using testing::ProcessRun;
using testing::TempDir;

constexpr int UsageStatus = 2;

struct Case {
  std::string Name;  // the input's file name
  Bytes File;
  int Side;
  // The thumbnail's expected size and the scale that gives it: thumbnail pixel
  // (x, y) shows frame pixel (x * Step / Zoom, y * Step / Zoom).
  int Width, Height, Zoom, Step;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.Name << " at " << c.Side; }

Bytes Gradient(std::int32_t width, std::int32_t height) {
  std::vector<std::uint8_t> pixels;
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) pixels.push_back(static_cast<std::uint8_t>(x * 7 + y));
  }
  return testing::MakeBmp8(width, height, pixels);
}

std::vector<Case> Cases() {
  return {
      {"five.bmh", qt::testing::MakeBmh(), 128, 125, 75, 25, 1},
      {"frames.til", qt::testing::MakeTil(3, {.Compress = true}), 256, 252, 168, 42, 1},
      {"plain.til", qt::testing::MakeTil(1, {.Compress = false}), 4, 3, 2, 1, 2},
      {"same.bmp", Gradient(64, 40), 64, 64, 40, 1, 1},
      {"wide.bmp", Gradient(300, 200), 128, 100, 67, 1, 3},
  };
}

QImage Decoded(const std::vector<std::uint8_t>& png) {
  QImage image;
  image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG");
  return image.convertToFormat(QImage::Format_ARGB32);
}

ProcessRun Thumbnail(const TempDir& dir, const std::vector<std::string>& args) {
  return testing::RunProcess(TAVREL_THUMBNAIL_PATH, args, dir.Path(), dir.Path());
}

// Two colours a viewer cannot tell apart: equal, or both fully transparent.
bool Same(QRgb a, QRgb b) { return a == b || (qAlpha(a) == 0 && qAlpha(b) == 0); }

class ThumbnailTest : public ::testing::TestWithParam<Case> {};

TEST_P(ThumbnailTest, IsThePreviewsExportScaledByWholePixels) {
  const Case& c = GetParam();
  TempDir dir;
  dir.Write(c.Name, c.File);
  const ProcessRun run =
      Thumbnail(dir, {"-s", std::to_string(c.Side), dir.Path(c.Name), "out.png"});
  ASSERT_EQ(run.Status, 0) << run.Err;

  const LoadedPicture loaded = LoadPicture(dir.Path(c.Name));
  ASSERT_EQ(MessageAbout(dir.Path(c.Name), loaded.Refused), "");
  const auto exported = qt::PngBytes(qt::ToQImage(app::ExportedFrame(loaded.Image, 0)));
  ASSERT_TRUE(exported);
  const QImage frame = Decoded(*exported);
  const Bytes thumbnailBytes = dir.Read("out.png");
  const QImage thumbnail = Decoded(thumbnailBytes);
  ASSERT_EQ(thumbnail.width(), c.Width);
  ASSERT_EQ(thumbnail.height(), c.Height);
  ASSERT_TRUE(thumbnail.hasAlphaChannel());

  for (int y = 0; y < c.Height; ++y) {
    for (int x = 0; x < c.Width; ++x) {
      const QRgb want = frame.pixel(x * c.Step / c.Zoom, y * c.Step / c.Zoom);
      const QRgb got = thumbnail.pixel(x, y);
      ASSERT_TRUE(Same(got, want))
          << "at (" << x << ", " << y << "): " << std::hex << got << " for " << want;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, ThumbnailTest, ::testing::ValuesIn(Cases()));

TEST(ThumbnailRefusal, ADamagedFileGetsNoThumbnail) {
  const Bytes bmh = qt::testing::MakeBmh();
  const Bytes til = qt::testing::MakeTil(2, {.Compress = true});
  const std::vector<std::pair<std::string, Bytes>> damaged = {
      {"short.bmh", Bytes(bmh.begin(), bmh.end() - 1)},
      {"short.til", Bytes(til.begin(), til.end() - 1)},
      {"noise.bmp", Bytes(100, 0x42)},
      {"empty.til", Bytes{}},
  };
  for (const auto& [name, bytes] : damaged) {
    TempDir dir;
    dir.Write(name, bytes);
    const ProcessRun run = Thumbnail(dir, {"-s", "128", dir.Path(name), "out.png"});
    EXPECT_NE(run.Status, 0) << name;
    EXPECT_NE(run.Err, "") << name;
    EXPECT_EQ(dir.List(), std::vector<std::string>{name}) << name;
  }
}

TEST(ThumbnailRefusal, MissingFileGetsNoThumbnail) {
  TempDir dir;
  const ProcessRun run = Thumbnail(dir, {"-s", "128", dir.Path("none.bmh"), "out.png"});
  EXPECT_NE(run.Status, 0);
  EXPECT_FALSE(dir.Exists("out.png"));
}

// A size past what the desktops ask for would let a 1-pixel file cost gigabytes.
TEST(ThumbnailRefusal, SizeOutOfRangeIsAUsageError) {
  TempDir dir;
  dir.Write("five.bmh", qt::testing::MakeBmh());
  for (const std::string size : {"0", "-1", "1025", "100000000", "12x", ""}) {
    const ProcessRun run = Thumbnail(dir, {"-s", size, dir.Path("five.bmh"), "out.png"});
    EXPECT_EQ(run.Status, UsageStatus) << size;
    EXPECT_FALSE(dir.Exists("out.png")) << size;
  }
}

}  // namespace
}  // namespace tavrel
