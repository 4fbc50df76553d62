#pragma once

#include <QImage>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/preview_port.h"

namespace tavrel::qt {

// A copy of `image` that Qt paints and saves; empty for an empty image.
QImage ToQImage(const app::BgraImage& image);

// The bytes of a PNG file of `image`, made by Qt's own writer.
std::optional<std::vector<std::uint8_t>> PngBytes(const QImage& image);

}  // namespace tavrel::qt
