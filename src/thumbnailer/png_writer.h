#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "thumbnailer/thumbnail.h"

namespace tavrel {

// The bytes of a PNG file of `image`, with its alpha; nothing when libpng
// refuses it.
std::optional<std::vector<std::uint8_t>> PngBytes(const ThumbnailImage& image);

}  // namespace tavrel
