/*
 * Produces the list of named BMP fixtures, each a layout with one departure or more from the
 * defaults plus a size. AllBmpLayouts fills in layout and size only; TopDownPixels computes the
 * pixels from them on demand, so the same fixture gives the same pixels at each call.
 */
#include "bmp_layouts.h"

namespace tavrel::testing {

std::vector<std::uint8_t> BmpFixture::TopDownPixels() const {
  const auto w = static_cast<std::size_t>(Width);
  const auto h = static_cast<std::size_t>(Height);
  // Must not be 0, since the pixel values are taken modulo this count.
  const std::uint32_t colours = Layout.PaletteEntries;
  std::vector<std::uint8_t> pixels(w * h, 0);
  for (std::size_t row = 0; row < h; ++row) {
    // The bottom row comes first in RLE8 data, so encoding starts with a skipped row, and row 1
    // puts another skip between filled rows.
    if (row == 1 || row == h - 1) continue;  // empty rows, one of them the bottom one
    for (std::size_t col = 0; col < w; ++col) {
      std::size_t value = 0;
      if (col < 4)
        value = 3;  // a run
      else if (col >= 6 && col < 9)
        value = 0;  // a hole
      else
        value = (row * 7 + col * 5) % 251 + 1;  // scattered values
      // Row 2, col 10 gives (14 + 50) % 251 + 1 = 65, which is index 25 in a palette of 40. With
      // one entry every pixel is 0.
      pixels[row * w + col] = static_cast<std::uint8_t>(value % colours);
    }
  }
  return pixels;
}

std::vector<BmpFixture> AllBmpLayouts() {
  std::vector<BmpFixture> fixtures;
  const auto add = [&](const char* name, auto&& change, std::int32_t width = 13,
                       std::int32_t height = 7) {
    BmpFixture fixture;
    fixture.Layout.Name = name;
    change(fixture.Layout);
    fixture.Width = width;
    fixture.Height = height;
    fixtures.push_back(fixture);
  };
  // Widths 16, 15, 14 and 13 in this list need 0, 1, 2 and 3 padding bytes a row.
  add(
      "Canonical", [](BmpLayout&) {}, 16, 7);
  add("CanonicalOddWidth", [](BmpLayout&) {});
  add("PaletteOf1", [](BmpLayout& l) { l.PaletteEntries = 1; });
  add("PaletteOf16", [](BmpLayout& l) { l.PaletteEntries = 16; });
  add("PaletteOf40", [](BmpLayout& l) { l.PaletteEntries = 40; });
  add("PaletteOf252", [](BmpLayout& l) { l.PaletteEntries = 252; });
  add("ColoursUsedZero", [](BmpLayout& l) { l.ColoursUsedZero = true; });
  add("V4Header", [](BmpLayout& l) {
    l.InfoSize = 108;
    l.PaletteEntries = 40;
  });
  add("V5Header", [](BmpLayout& l) {
    l.InfoSize = 124;
    l.PaletteEntries = 40;
  });
  add("GapBeforeThePixels", [](BmpLayout& l) {
    l.Gap = 100;
    l.PaletteEntries = 40;
  });
  add("TopDown", [](BmpLayout& l) { l.TopDown = true; });
  add(
      "Rle8",
      [](BmpLayout& l) {
        l.Rle8 = true;
        l.PaletteEntries = 40;
      },
      37, 9);
  // From column 9 on, a filled row has 246 pixels without a run of three, which make one long
  // absolute run.
  add(
      "Rle8WideRows", [](BmpLayout& l) { l.Rle8 = true; }, 255, 5);
  add(
      "ImageSizeZero", [](BmpLayout& l) { l.ImageSizeZero = true; }, 14, 7);
  add(
      "TrailingBytes", [](BmpLayout& l) { l.Trailing = 9; }, 15, 7);
  add(
      "Width1", [](BmpLayout&) {}, 1, 5);
  add(
      "Width255", [](BmpLayout&) {}, 255, 3);
  return fixtures;
}

}  // namespace tavrel::testing
