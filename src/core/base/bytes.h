#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tavrel {

// What every layer passes around: the formats take and give bytes in memory,
// the file layer reads and writes them.
using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

}  // namespace tavrel
