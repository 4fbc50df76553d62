#pragma once

#include <cstddef>

#include "formats/bmp.h"
#include "io/files.h"

namespace tavrel::bench {

// Sprites laid out one after another: transparent margins around a ragged
// ellipse, each sprite drawing short runs from its own small palette with a
// few favourite colours, holes, and now and then a stray colour that gets a
// long code.
Bytes SpriteLikeData(std::size_t size, unsigned seed);

// Byte k with probability proportional to 0.92^k: about five bits a byte and
// codes of twenty bits and more.
Bytes SkewedData(std::size_t size, unsigned seed);

// Every byte value equally likely: eight-bit codes, nothing to gain.
Bytes UniformData(std::size_t size, unsigned seed);

// Palette entry i is the grey (i, i, i).
bmp::Palette GreyPalette();

// What a BMH file of a `side` x `side` sprite holds: a BMP less its file
// header, the whole grey palette, then sprite-like pixels. Every palette value
// is rare, so its codes are long.
Bytes SmallBmpBody(std::int32_t side, unsigned seed);

}  // namespace tavrel::bench
