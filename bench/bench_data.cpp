/*
 * Builds repeatable test bytes for the benchmarks: each generator seeds its own engine, so with
 * one standard library the same size and seed give the same bytes. SpriteLikeData has AppendSprite
 * add whole random sprites, each with a palette from MakePalette, until the size is reached, then
 * cuts off the excess. SmallBmpBody puts such pixels behind BMP headers and the grey palette. The
 * order of the random draws is part of the result, so moving one changes the data after it.
 */
#include "bench_data.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

namespace tavrel::bench {
namespace {

constexpr int PaletteFirst = 1;
constexpr int PaletteLast = 63;
constexpr double HoleChance = 0.04;
constexpr double StrayChance = 0.0005;
constexpr double MeanRun = 2.5;

// One sprite's colours, the first ones drawn far more often than the rest.
struct SpritePalette {
  std::vector<std::uint8_t> Colours;
  std::discrete_distribution<std::size_t> Pick;
};

// Shuffles the colours 1 to 63 and keeps the first 20 to 40, so 0 stays free for margins and
// holes. Weights fall with rank: the first colour has 1, the second 1 / 2^1.1, about 0.47.
SpritePalette MakePalette(std::mt19937& random) {
  std::vector<std::uint8_t> all(PaletteLast - PaletteFirst + 1);
  std::iota(all.begin(), all.end(), static_cast<std::uint8_t>(PaletteFirst));
  std::shuffle(all.begin(), all.end(), random);
  const std::size_t count = std::uniform_int_distribution<std::size_t>(20, 40)(random);
  std::vector<double> weights(count);
  for (std::size_t i = 0; i < count; ++i)
    weights[i] = 1.0 / std::pow(static_cast<double>(i + 1), 1.1);
  return {std::vector<std::uint8_t>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count)),
          std::discrete_distribution<std::size_t>(weights.begin(), weights.end())};
}

void AppendSprite(std::mt19937& random, Bytes& out) {
  const int width = std::uniform_int_distribution<int>(16, 64)(random);
  const int height = std::uniform_int_distribution<int>(16, 64)(random);
  SpritePalette palette = MakePalette(random);
  const double fill = std::uniform_real_distribution<double>(0.40, 0.75)(random);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_real_distribution<double> ragged(-1.5, 1.5);
  std::exponential_distribution<double> runLength(1.0 / MeanRun);
  std::uniform_int_distribution<int> stray(64, 255);

  for (int y = 0; y < height; ++y) {
    // Maps the rows to -1..1, so the ellipse is widest in the middle; height is at least 16, so
    // the divisor is never zero. With fill 0.5 and width 64 a middle row has half = 16.
    const double dy = 2.0 * y / (height - 1) - 1.0;
    const double half = fill * std::sqrt(std::max(0.0, 1.0 - dy * dy)) * width / 2.0;
    // The ragged term can push a narrow row below zero; clamped to 0, the row stays all margin.
    const int reach = std::max(0, static_cast<int>(half + ragged(random)));
    const int from = std::max(0, width / 2 - reach);
    const int to = std::min(width, width / 2 + reach);
    const std::size_t row = out.size();
    out.resize(row + static_cast<std::size_t>(width), 0);
    for (int x = from; x < to;) {
      const int run = 1 + static_cast<int>(runLength(random));
      std::uint8_t colour = palette.Colours[palette.Pick(random)];
      if (unit(random) < HoleChance) {
        colour = 0;
      } else if (unit(random) < StrayChance) {
        colour = static_cast<std::uint8_t>(stray(random));
      }
      for (const int end = std::min(to, x + run); x < end; ++x)
        out[row + static_cast<std::size_t>(x)] = colour;
    }
  }
}

}  // namespace

Bytes SpriteLikeData(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes out;
  // A sprite is started only below size and takes at most 64 x 64 bytes, so the vector never
  // reallocates.
  out.reserve(size + 64 * 64);
  while (out.size() < size) AppendSprite(random, out);
  out.resize(size);
  return out;
}

Bytes SkewedData(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::geometric_distribution<int> geometric(0.08);
  Bytes out;
  out.reserve(size);
  while (out.size() < size) {
    const int value = geometric(random);
    // Values past 255 are dropped and drawn again; the cast alone would wrap them onto the
    // frequent low bytes.
    if (value <= 255) out.push_back(static_cast<std::uint8_t>(value));
  }
  return out;
}

Bytes UniformData(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes out(size);
  for (auto& byte : out) byte = static_cast<std::uint8_t>(random());
  return out;
}

bmp::Palette GreyPalette() {
  bmp::Palette palette{};
  for (std::size_t i = 0; i < bmp::PaletteEntries; ++i) {
    for (std::size_t c = 0; c < 3; ++c)
      palette[bmp::PaletteEntrySize * i + c] = static_cast<std::uint8_t>(i);
  }
  return palette;
}

Bytes SmallBmpBody(std::int32_t side, unsigned seed) {
  const auto headers = bmp::CanonicalHeaders(side, side, GreyPalette());
  Bytes body(headers.begin() + bmp::FileHeaderSize, headers.end());
  const Bytes pixels = SpriteLikeData(bmp::RowStride(side) * static_cast<std::size_t>(side), seed);
  body.insert(body.end(), pixels.begin(), pixels.end());
  return body;
}

}  // namespace tavrel::bench
