#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

#include "base/options.h"
#include "formats/bmp.h"
#include "io/files.h"

// Small BMH and TIL files made with the core, and what the core's readers
// decode from them, to hold the preview window's pixels against.
namespace tavrel::qt::testing {

// Palette indexes as the image is seen, top row first, and the palette.
struct DecodedFrame {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<std::uint8_t> Indexes;
  bmp::Palette Palette{};

  std::uint8_t At(int x, int y) const {
    return Indexes[std::size_t(y) * std::size_t(Width) + std::size_t(x)];
  }
  QColor Colour(int x, int y) const;
};

// A TIL palette without a grey entry, entry 0 included, so that no colour of
// its own can pass for the checkerboard of an empty pixel.
bmp::Palette TilPalette();

// A 5 x 3 BMH whose pixels are all different.
Bytes MakeBmh();
// `frames` frames of 6 x 4, each with empty pixels and its own coloured ones.
Bytes MakeTil(std::uint32_t frames, const TilOptions& options);

// The readers' own decode of the files above.
DecodedFrame DecodeBmh(const Bytes& bmh);
DecodedFrame DecodeTilFrame(const Bytes& til, std::uint32_t index);

// Where `painted` first differs from `frame` drawn at `zoom`, each pixel a
// zoom x zoom block of its palette colour, or of one grey for an empty TIL
// pixel; empty when it does not.
QString PaintedDifference(const QImage& painted, const DecodedFrame& frame, int zoom,
                          bool zeroIsEmpty);

// Where `png` first differs from `frame` as exported with its top left at
// (left, top): palette colours opaque, empty pixels transparent.
QString ExportedDifference(const QImage& png, const DecodedFrame& frame, int left, int top);

}  // namespace tavrel::qt::testing
