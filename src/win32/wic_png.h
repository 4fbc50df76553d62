#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/preview_port.h"

namespace tavrel::win32 {

// `image` as the bytes of a PNG file, written by the Windows Imaging
// Component's own encoder; nothing when any step of it fails.
std::optional<std::vector<std::uint8_t>> EncodePngWithWic(const app::BgraImage& image);

}  // namespace tavrel::win32
