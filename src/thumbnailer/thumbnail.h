#pragma once

#include <cstdint>
#include <vector>

#include "describe/picture.h"

namespace tavrel {

// The largest side a thumbnail is made at: the largest size the desktops ask
// for, so a request cannot cost more than this square of pixels.
inline constexpr int MaxThumbnailSide = 1024;

// Pixels as blue, green, red, alpha bytes, rows from the top down.
struct ThumbnailImage {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<std::uint8_t> Pixels;
};

// The first frame of `picture`, each pixel made a square of whole pixels, or
// every n-th pixel kept, so that its longer side comes as near to `side`
// (1 to MaxThumbnailSide) as whole pixels allow without passing it. A TIL's
// index 0 is transparent, as in the preview's exported frames. Empty
// (no pixels) for an empty picture or a side out of range.
ThumbnailImage MakeThumbnail(const Picture& picture, int side);

}  // namespace tavrel
