#include "bmp_fixture.h"

#include <algorithm>

#include "little_endian.h"

namespace tavrel::testing {
namespace {

void WriteHeaders(std::uint8_t* p, std::uint32_t fileSize, std::uint32_t dataOffset,
                  std::int32_t width, std::int32_t height, std::uint16_t bits,
                  std::uint32_t imageSize) {
  p[0] = 'B';
  p[1] = 'M';
  StoreU32(p + 2, fileSize);
  StoreU32(p + 10, dataOffset);
  StoreU32(p + 14, 40);
  StoreI32(p + 18, width);
  StoreI32(p + 22, height);
  StoreU16(p + 26, 1);
  StoreU16(p + 28, bits);
  StoreU32(p + 34, imageSize);
  StoreU32(p + 38, 2835);
  StoreU32(p + 42, 2835);
}

}  // namespace

Bytes MakeBmp8(std::int32_t width, std::int32_t height,
               const std::vector<std::uint8_t>& topDownPixels, bool padRows,
               std::uint8_t paletteSeed) {
  const std::size_t w = static_cast<std::size_t>(width);
  const std::size_t h = static_cast<std::size_t>(height);
  const std::size_t stride = padRows ? (w + 3) / 4 * 4 : w;
  Bytes bmp(1078 + stride * h, 0);
  WriteHeaders(bmp.data(), static_cast<std::uint32_t>(bmp.size()), 1078, width, height, 8,
               static_cast<std::uint32_t>(stride * h));
  StoreU32(bmp.data() + 46, 256);
  StoreU32(bmp.data() + 50, 256);
  for (std::size_t i = 0; i < 256; ++i) {
    bmp[54 + 4 * i + 0] = static_cast<std::uint8_t>(i * paletteSeed);
    bmp[54 + 4 * i + 1] = static_cast<std::uint8_t>(255 - i);
    bmp[54 + 4 * i + 2] = static_cast<std::uint8_t>(i ^ paletteSeed);
  }
  for (std::size_t row = 0; row < h; ++row) {
    for (std::size_t col = 0; col < w; ++col) {
      const std::size_t index = row * w + col;
      bmp[1078 + (h - 1 - row) * stride + col] =
          index < topDownPixels.size() ? topDownPixels[index] : 0;
    }
  }
  return bmp;
}

Bytes MakeBmpOfDepth(std::uint16_t bitsPerPixel, std::int32_t width, std::int32_t height) {
  const std::size_t stride = (static_cast<std::size_t>(width) * bitsPerPixel + 31) / 32 * 4;
  Bytes bmp(54 + stride * static_cast<std::size_t>(height), 0x5A);
  std::fill(bmp.begin(), bmp.begin() + 54, std::uint8_t{0});
  WriteHeaders(bmp.data(), static_cast<std::uint32_t>(bmp.size()), 54, width, height, bitsPerPixel,
               static_cast<std::uint32_t>(stride * static_cast<std::size_t>(height)));
  StoreU32(bmp.data() + 30, 0);
  StoreU32(bmp.data() + 46, 0);
  StoreU32(bmp.data() + 50, 0);
  return bmp;
}

}  // namespace tavrel::testing
