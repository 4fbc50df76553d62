#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "formats/bmp.h"
#include "io/files.h"

namespace tavrel {

struct BmpFile {
  Bytes Data;
  BmpHeader Header;
};

// An 8-bit BMP file is read in two steps, so that its headers are judged
// before the rest is read or any memory is taken for what they claim: a huge
// file that is no such BMP is refused at once, and a caller may judge the
// size the headers give, or read the rest another way. Each step returns why
// the file was refused, in the words of the calling conversion
// (`whenNotBmp`), or nothing. The first opens the file and judges its
// headers, which `out` then holds ...
std::string_view OpenBmpFile(const std::string& path, std::string_view whenNotBmp,
                             FileReader& reader, BmpFile& out);
// ... and the second reads the rest of the file through the same handle,
// judging its headers again; files over `limit` bytes are refused.
std::string_view ReadBmpRest(FileReader& reader, std::size_t limit, std::string_view whenNotBmp,
                             BmpFile& out);

}  // namespace tavrel
