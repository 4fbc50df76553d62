#include "thumbnailer/png_writer.h"

#include <png.h>

namespace tavrel {

// libpng's simplified interface reports errors through its return value, so
// no longjmp crosses this C++ code.
std::optional<std::vector<std::uint8_t>> PngBytes(const ThumbnailImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.Width);
  png.height = static_cast<png_uint_32>(image.Height);
  png.format = PNG_FORMAT_BGRA;
  const png_int_32 stride = image.Width * 4;

  png_alloc_size_t size = 0;
  if (!png_image_write_get_memory_size(png, size, 0, image.Pixels.data(), stride, nullptr)) {
    png_image_free(&png);
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(size);
  const bool written =
      png_image_write_to_memory(&png, bytes.data(), &size, 0, image.Pixels.data(), stride, nullptr);
  png_image_free(&png);
  if (!written) return std::nullopt;
  bytes.resize(size);
  return bytes;
}

}  // namespace tavrel
