// Feeds arbitrary bytes to the BMP reader that both conversions use.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "bmp.h"
#include "require.h"

using tavrel::BmpImage;
using tavrel::BmpStatus;
using tavrel::ByteView;
using tavrel::fuzz::Require;
namespace bmp = tavrel::bmp;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ByteView file(data, size);
  tavrel::BmpHeader header;
  const BmpStatus parsed = tavrel::ParseBmpHeader(file, size, header);
  BmpImage image;
  const BmpStatus read = tavrel::ReadBmp(file, image);
  if (parsed != BmpStatus::Ok) {
    Require(read == parsed, "a file whose headers are refused is refused for the same reason");
    Require(image.Pixels.empty(), "a refused file gives no pixels");
    return 0;
  }
  Require(header.PaletteEntries >= 1 && header.PaletteEntries <= bmp::PaletteEntries,
          "an accepted palette has 1 to 256 entries");
  Require(
      header.PaletteOffset() + header.PaletteEntries * bmp::PaletteEntrySize <= header.PixelOffset,
      "the palette lies before the pixels");
  Require(header.PixelOffset <= size, "the pixels start inside the file");
  const BmpStatus sized = tavrel::JudgeBmpSize(header);
  if (sized != BmpStatus::Ok) {
    Require(read == sized, "a file whose size is refused is refused for it");
    Require(image.Pixels.empty(), "a refused file gives no pixels");
    return 0;
  }
  Require(header.Width >= 1 && header.Height >= 1, "a drawn file has a size");
  if (read != BmpStatus::Ok) {
    Require(image.Pixels.empty(), "a refused file gives no pixels");
    return 0;
  }
  Require(image.Pixels.size() ==
              static_cast<std::size_t>(header.Width) * static_cast<std::size_t>(header.Height),
          "the pixels are width x height bytes");
  Require(std::all_of(image.Palette.begin() + header.PaletteEntries * bmp::PaletteEntrySize,
                      image.Palette.end(), [](std::uint8_t v) { return v == 0; }),
          "entries the file lacks are zero");
  return 0;
}
