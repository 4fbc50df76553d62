#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "describe/file_info.h"
#include "formats/file_kind.h"

// What info --json prints of a file, for the command line and the library alike.
namespace tavrel {

// One JSON object on one line, ending in a line break.
std::string InfoJsonLine(const std::string& name, const FileInfo& info);

// The names info gives a kind ("bmp", "bmh", "til", "unknown") and a BMP
// compression ("none", "RLE8", ...), in its text and its JSON alike.
std::string_view KindName(FileKind kind);
std::string_view BmpCompressionName(std::uint32_t compression);

}  // namespace tavrel
