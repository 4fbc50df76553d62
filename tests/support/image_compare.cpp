/*
 * Compares two BMP files by the colours they show, so files with different palettes, indexes or
 * row layouts can still be equal. Each is decoded by ReadBmp, then pixels are looked up through
 * their own image's palette.
 */
#include "image_compare.h"

#include "formats/bmp.h"

namespace tavrel::testing {
namespace {

std::uint32_t ColourAt(const BmpImage& image, std::size_t bottomUpIndex) {
  // Blue goes in the low byte and the entry's fourth byte is ignored: blue 1, green 2, red 3 give
  // 0x030201.
  const std::size_t at = image.Pixels[bottomUpIndex] * bmp::PaletteEntrySize;
  return image.Palette[at] | (image.Palette[at + 1] << 8) | (image.Palette[at + 2] << 16);
}

}  // namespace

::testing::AssertionResult SameColours(const char* expectedExpression, const char* actualExpression,
                                       const Bytes& expected, const Bytes& actual) {
  BmpImage a;
  BmpImage b;
  // Both files are read before either status is checked, so the failure message can give both.
  const BmpStatus readA = ReadBmp(expected, a);
  const BmpStatus readB = ReadBmp(actual, b);
  if (readA != BmpStatus::Ok || readB != BmpStatus::Ok) {
    return ::testing::AssertionFailure()
           << expectedExpression << " reads with status " << static_cast<int>(readA) << ", "
           << actualExpression << " with " << static_cast<int>(readB);
  }
  if (a.Header.Width != b.Header.Width || a.Header.Height != b.Header.Height) {
    return ::testing::AssertionFailure()
           << expectedExpression << " is " << a.Header.Width << "x" << a.Header.Height << ", "
           << actualExpression << " " << b.Header.Width << "x" << b.Header.Height;
  }
  const auto width = static_cast<std::size_t>(a.Header.Width);
  const auto height = static_cast<std::size_t>(a.Header.Height);
  for (std::size_t i = 0; i < a.Pixels.size(); ++i) {
    if (ColourAt(a, i) != ColourAt(b, i)) {
      // Pixels are stored bottom-up, so the row is flipped for the message: at 13x7, i = 15 is
      // column 2, row 7 - 1 - 1 = 5. std::hex stays in force, hence std::dec before the second
      // index.
      return ::testing::AssertionFailure()
             << "pixel (" << i % width << ", " << height - 1 - i / width
             << ") from the top left: " << expectedExpression << " has index " << int{a.Pixels[i]}
             << " colour " << std::hex << ColourAt(a, i) << ", " << actualExpression << " index "
             << std::dec << int{b.Pixels[i]} << " colour " << std::hex << ColourAt(b, i);
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace tavrel::testing
