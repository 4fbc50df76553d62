// Feeds arbitrary bytes to the BMP reader that both conversions use, and to
// the judge that tells its verdict without decoding.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "formats/bmp.h"
#include "require.h"

using tavrel::BmpImage;
using tavrel::BmpStatus;
using tavrel::ByteView;
using tavrel::fuzz::Require;
namespace bmp = tavrel::bmp;

namespace {

// Every user judges the size a file claims before decoding it, and so does
// this target: a few bytes of RLE8 can claim gigabytes of pixels. Above
// this, only the judge runs.
constexpr std::uint64_t MaxPixelsDecoded = std::uint64_t{1} << 22;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ByteView file(data, size);
  tavrel::BmpHeader header;
  const BmpStatus parsed = tavrel::ParseBmpHeader(file, size, header);
  const BmpStatus judged = tavrel::JudgeBmp(file);
  if (parsed != BmpStatus::Ok) {
    Require(judged == parsed, "a file whose headers are refused is judged for the same reason");
    BmpImage image;
    Require(tavrel::ReadBmp(file, image) == parsed,
            "a file whose headers are refused is refused for the same reason");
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
    Require(judged == sized, "a file whose size is refused is judged for it");
    BmpImage image;
    Require(tavrel::ReadBmp(file, image) == sized,
            "a file whose size is refused is refused for it");
    Require(image.Pixels.empty(), "a refused file gives no pixels");
    return 0;
  }
  Require(header.Width >= 1 && header.Height >= 1, "a drawn file has a size");
  if (std::uint64_t(header.Width) * std::uint64_t(header.Height) > MaxPixelsDecoded) return 0;

  BmpImage image;
  const BmpStatus read = tavrel::ReadBmp(file, image);
  Require(read == judged, "judging a file tells what reading it does");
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
