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

// The two steps of LoadBmpFile, for a caller who may read the rest another
// way: opens the file and judges its headers, which `out` then holds ...
std::string_view OpenBmpFile(const std::string& path, std::string_view whenNotBmp,
                             FileReader& reader, BmpFile& out);
// ... and reads the rest of the file, judging its headers again.
std::string_view ReadBmpRest(FileReader& reader, std::size_t limit, std::string_view whenNotBmp,
                             BmpFile& out);

}  // namespace tavrel
