#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "formats/til_format.h"
#include "io/files.h"

namespace tavrel::testing {

// Frame pixels as a TIL frame holds them (rows of exactly `width` bytes,
// bottom row first) from rows given as the viewer sees them, top row first.
inline Bytes StoredPixels(std::int32_t width, std::int32_t height,
                          const std::vector<std::uint8_t>& topDown) {
  const auto w = static_cast<std::size_t>(width);
  const auto h = static_cast<std::size_t>(height);
  Bytes stored(w * h, 0);
  for (std::size_t row = 0; row < h; ++row) {
    for (std::size_t col = 0; col < w; ++col) {
      const std::size_t index = row * w + col;
      if (index < topDown.size()) stored[(h - 1 - row) * w + col] = topDown[index];
    }
  }
  return stored;
}

// Mostly empty frames with scattered runs, holes and blank rows, as sprites are.
inline Bytes SparseFrame(std::int32_t width, std::int32_t height, std::mt19937& random) {
  Bytes pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<int> value(1, 255);
  for (std::uint8_t& pixel : pixels) {
    if (percent(random) < 20) pixel = static_cast<std::uint8_t>(value(random));
  }
  return pixels;
}

// Every frame of contents that ReadTil accepted.
inline std::vector<Bytes> DrawAllFrames(const TilContents& contents) {
  std::vector<Bytes> frames;
  for (std::uint32_t j = 0; j < contents.FrameCount; ++j) {
    Bytes pixels(static_cast<std::size_t>(contents.Width) *
                 static_cast<std::size_t>(contents.Height));
    if (!DrawTilFrame(contents, j, static_cast<std::size_t>(contents.Width), pixels)) return {};
    frames.push_back(std::move(pixels));
  }
  return frames;
}

}  // namespace tavrel::testing
