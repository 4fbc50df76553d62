#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "bmp.h"
#include "files.h"

namespace tavrel {

struct BmpFile {
  Bytes Data;
  BmpHeader Header;
};

// Reads an 8-bit BMP file, judging its headers before the rest is read, so a
// huge file that is no such BMP is refused at once. Files over `limit` bytes
// are refused too. Returns why the file was refused, in the words of the
// calling conversion (`whenNotBmp`), or nothing.
std::string_view LoadBmpFile(const std::string& path, std::size_t limit,
                             std::string_view whenNotBmp, BmpFile& out);

}  // namespace tavrel
