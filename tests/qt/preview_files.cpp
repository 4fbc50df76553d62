/*
 * Builds small image files in memory through the core's own writers and turns them back into
 * top-down palette indexes, so that window and export pixels can be held against the core's
 * decode. MakeBmh and MakeTil supply the bytes, DecodeBmh and DecodeTilFrame read them, and the
 * two comparison functions name the first pixel that disagrees. Failures travel as empty values: a
 * failed decode gives a frame of width 0, which both comparisons report as text.
 */
#include "preview_files.h"

#include "bmp_fixture.h"
#include "formats/bmh_format.h"
#include "formats/til_format.h"
#include "til_test_frames.h"

namespace tavrel::qt::testing {
namespace {

constexpr std::int32_t BmhWidth = 5;
constexpr std::int32_t BmhHeight = 3;
constexpr std::int32_t TilWidth = 6;
constexpr std::int32_t TilHeight = 4;

QString At(int x, int y) { return QString("(%1, %2)").arg(x).arg(y); }

QString Name(const QColor& colour) { return colour.name(QColor::HexArgb); }

}  // namespace

QColor DecodedFrame::Colour(int x, int y) const {
  // At is the member that gives a palette index, not the text helper above. Entries hold blue,
  // green, red in that order, so the bytes are read back to front for QColor.
  const std::size_t entry = std::size_t{At(x, y)} * bmp::PaletteEntrySize;
  return QColor(Palette[entry + 2], Palette[entry + 1], Palette[entry]);
}

bmp::Palette TilPalette() {
  bmp::Palette palette{};
  for (std::size_t i = 0; i < bmp::PaletteEntries; ++i) {
    // Blue rises while green falls and red stays 7. Grey needs all three equal, but where blue is
    // 7, green is 248.
    palette[i * bmp::PaletteEntrySize] = static_cast<std::uint8_t>(i);
    palette[i * bmp::PaletteEntrySize + 1] = static_cast<std::uint8_t>(255 - i);
    palette[i * bmp::PaletteEntrySize + 2] = 7;
  }
  return palette;
}

Bytes MakeBmh() {
  std::vector<std::uint8_t> pixels;
  // Indexes run 3, 13 and so on to 143 for the fifteenth pixel: all different, below 256 and never
  // 0.
  for (int i = 0; i < BmhWidth * BmhHeight; ++i)
    pixels.push_back(static_cast<std::uint8_t>(10 * i + 3));
  const Bytes bmp = tavrel::testing::MakeBmp8(BmhWidth, BmhHeight, pixels);
  BmpHeader header;
  Bytes bmh;
  if (ParseBmpHeader(bmp, bmp.size(), header) != BmpStatus::Ok ||
      BmpToBmhBytes(bmp, header, bmh) != BmhStatus::Ok) {
    return {};
  }
  return bmh;
}

// Frame k: a diagonal of colour k + 1, a last row of colour 200 + k, empty elsewhere.
Bytes MakeTil(std::uint32_t frames, const TilOptions& options) {
  std::vector<Bytes> stored;
  for (std::uint32_t k = 0; k < frames; ++k) {
    std::vector<std::uint8_t> topDown(std::size_t(TilWidth * TilHeight), 0);
    for (int y = 0; y < TilHeight; ++y) {
      // In frame 0 the diagonal ends at x = 3 and stays; in frame 1 it ends at x = (3 + 1) % 6 =
      // 4, which the loop below overwrites.
      topDown[std::size_t(y * TilWidth + (y + int(k)) % TilWidth)] =
          static_cast<std::uint8_t>(k + 1);
    }
    for (int x = 0; x < TilWidth; x += 2) {
      // Just the even columns are filled, so the last row keeps empty pixels too. The value fits a
      // byte up to k = 55; 256 would wrap to 0, the empty index.
      topDown[std::size_t((TilHeight - 1) * TilWidth + x)] = static_cast<std::uint8_t>(200 + k);
    }
    stored.push_back(tavrel::testing::StoredPixels(TilWidth, TilHeight, topDown));
  }
  const std::vector<ByteView> views(stored.begin(), stored.end());
  Bytes file;
  if (WriteTil(views, TilWidth, TilHeight, TilPalette(), options, file) != TilStatus::Ok) {
    return {};
  }
  return file;
}

namespace {

DecodedFrame FromBottomUp(std::int32_t width, std::int32_t height, const Bytes& bottomUp,
                          const bmp::Palette& palette) {
  DecodedFrame frame{width, height, {}, palette};
  // The last stored row is the top one: a 6 x 4 image copies from offset 18, then 12, 6 and 0.
  for (std::int32_t y = height - 1; y >= 0; --y) {
    const auto row = bottomUp.begin() + std::ptrdiff_t(y) * width;
    frame.Indexes.insert(frame.Indexes.end(), row, row + width);
  }
  return frame;
}

}  // namespace

DecodedFrame DecodeBmh(const Bytes& bmh) {
  Bytes bmp;
  BmpImage image;
  if (BmhToBmpBytes(bmh, bmp) != BmhStatus::Ok || ReadBmp(bmp, image) != BmpStatus::Ok) return {};
  return FromBottomUp(image.Header.Width, image.Header.Height, image.Pixels, image.Palette);
}

DecodedFrame DecodeTilFrame(const Bytes& til, std::uint32_t index) {
  TilContents contents;
  if (ReadTil(til, contents) != TilStatus::Ok) return {};
  // Exactly Width bytes a row, without padding, since FromBottomUp steps by Width.
  Bytes bottomUp(std::size_t(contents.Width) * std::size_t(contents.Height));
  if (!DrawTilFrame(contents, index, std::size_t(contents.Width), bottomUp)) return {};
  return FromBottomUp(contents.Width, contents.Height, bottomUp, contents.Palette);
}

QString PaintedDifference(const QImage& painted, const DecodedFrame& frame, int zoom,
                          bool zeroIsEmpty) {
  if (frame.Width == 0) return "nothing decoded";
  if (painted.size() != QSize(frame.Width, frame.Height) * zoom) {
    return QString("painted %1 x %2").arg(painted.width()).arg(painted.height());
  }
  for (int y = 0; y < frame.Height; ++y) {
    for (int x = 0; x < frame.Width; ++x) {
      const QColor block = painted.pixelColor(x * zoom, y * zoom);
      // Which grey is left open, as a checkerboard has more than one; the loops below still demand
      // a single one across the block.
      if (zeroIsEmpty && frame.At(x, y) == 0) {
        if (block.red() != block.green() || block.green() != block.blue() || block.alpha() != 255) {
          return "empty pixel " + At(x, y) + " painted " + Name(block);
        }
      } else if (block != frame.Colour(x, y)) {
        return At(x, y) + " painted " + Name(block) + " instead of " + Name(frame.Colour(x, y));
      }
      for (int dy = 0; dy < zoom; ++dy) {
        for (int dx = 0; dx < zoom; ++dx) {
          if (painted.pixelColor(x * zoom + dx, y * zoom + dy) != block) {
            return "the block of " + At(x, y) + " is not one colour";
          }
        }
      }
    }
  }
  return {};
}

QString ExportedDifference(const QImage& png, const DecodedFrame& frame, int left, int top) {
  if (frame.Width == 0) return "nothing decoded";
  for (int y = 0; y < frame.Height; ++y) {
    for (int x = 0; x < frame.Width; ++x) {
      const QColor saved = png.pixelColor(left + x, top + y);
      const bool empty = frame.At(x, y) == 0;
      if (empty ? saved.alpha() != 0 : saved != frame.Colour(x, y)) {
        return At(x, y) + " saved as " + Name(saved);
      }
    }
  }
  return {};
}

}  // namespace tavrel::qt::testing
