/*
 * Makes a thumbnail from a picture's first frame by repeating or skipping whole pixels, without
 * blending, and turns palette indexes into colours with alpha.
 */
#include "thumbnailer/thumbnail.h"

#include <algorithm>

namespace tavrel {
namespace {

constexpr std::size_t BytesPerPixel = 4;
constexpr std::uint8_t Opaque = 255;

}  // namespace

ThumbnailImage MakeThumbnail(const Picture& picture, int side) {
  const std::int64_t width = picture.Width();
  const std::int64_t height = picture.Height();
  const std::int64_t longer = std::max(width, height);
  if (longer <= 0 || side < 1 || side > MaxThumbnailSide) return {};
  // A thumbnail pixel (x, y) shows the frame's pixel (x * step / zoom, y * step / zoom).
  const std::int64_t zoom = longer <= side ? side / longer : 1;
  // Rounded up so that the longer side never passes `side`: 300 pixels at side 128 give step 3 and
  // a length of 100. A 30-pixel side is enlarged instead, zoom 4, to 120.
  const std::int64_t step = longer <= side ? 1 : (longer + side - 1) / side;
  // Rounding up keeps a thin side alive: 1 pixel at step 3 still gives 1.
  const auto scaled = [&](std::int64_t length) { return (length * zoom + step - 1) / step; };

  ThumbnailImage image;
  image.Width = static_cast<std::int32_t>(scaled(width));
  image.Height = static_cast<std::int32_t>(scaled(height));
  image.Pixels.resize(std::size_t(image.Width) * std::size_t(image.Height) * BytesPerPixel);

  const Bytes indexes = picture.Frame(0);
  const bmp::Palette& palette = picture.Palette();
  std::uint8_t* to = image.Pixels.data();
  for (std::int64_t y = 0; y < image.Height; ++y) {
    const std::uint8_t* row = indexes.data() + std::size_t(y * step / zoom) * std::size_t(width);
    for (std::int64_t x = 0; x < image.Width; ++x, to += BytesPerPixel) {
      const std::uint8_t index = row[x * step / zoom];
      // resize() filled the pixels with zeros, alpha included; the loop's header moves `to` on
      // even when skipping.
      if (index == 0 && picture.ZeroIsEmpty()) continue;  // left transparent
      const std::size_t entry = std::size_t{index} * bmp::PaletteEntrySize;
      std::copy_n(&palette[entry], 3, to);
      to[3] = Opaque;
    }
  }
  return image;
}

}  // namespace tavrel
