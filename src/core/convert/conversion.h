#pragma once

#include "base/options.h"
#include "formats/file_kind.h"

namespace tavrel {

// The conversion a file gets. The batch, its dispatch and its territories all
// go by this, so a kind of file gains its conversion here alone.
enum class Conversion { None, BmpToBmh, BmhToBmp, FramesToTil, TilToFrames };

// By the file's kind and, for a BMP file, the mode. A folder is converted
// through its first frame file, never as itself.
inline Conversion ConversionFor(FileKind kind, const ConvertOptions& options) {
  switch (kind) {
    case FileKind::Bmp:
      return options.ToBmh ? Conversion::BmpToBmh : Conversion::FramesToTil;
    case FileKind::Bmh:
      return Conversion::BmhToBmp;
    case FileKind::Til:
      return Conversion::TilToFrames;
    case FileKind::Unknown:
    case FileKind::Folder:
      break;
  }
  return Conversion::None;
}

}  // namespace tavrel
