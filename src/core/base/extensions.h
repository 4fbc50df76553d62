#pragma once

#include <string_view>

// The extensions that choose a conversion and name its output, compared after
// ASCII lower-casing.
namespace tavrel::ext {
inline constexpr std::string_view Bmp = ".bmp";
inline constexpr std::string_view Bmh = ".bmh";
inline constexpr std::string_view Til = ".til";
}  // namespace tavrel::ext
