#pragma once

#include <cstddef>
#include <string>

#include "formats/bmp.h"
#include "io/files.h"
#include "io/status_messages.h"

namespace tavrel {

struct BmpFile {
  Bytes Data;
  BmpHeader Header;
};

// An 8-bit BMP file is read in two steps, so that its headers are judged
// before the rest is read or any memory is taken for what they claim: a huge
// file that is no such BMP is refused at once, and a caller may judge the
// size the headers give, or read the rest another way. Each step returns why
// the file was refused: a FileStatus or a BmpStatus. The first opens the
// file and judges its headers, which `out` then holds ...
Refusal OpenBmpFile(const std::string& path, FileReader& reader, BmpFile& out);
// ... and the second reads the rest of the file through the same handle,
// judging its headers again; files over `limit` bytes are refused.
Refusal ReadBmpRest(FileReader& reader, std::size_t limit, BmpFile& out);

}  // namespace tavrel
