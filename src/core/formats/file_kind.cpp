/*
 * Maps a path's extension to a kind through one table; the overload taking bytes starts from that
 * answer and lets a recognised signature overrule it, except for a TIL name.
 */
#include "formats/file_kind.h"

#include "base/paths.h"
#include "formats/bmh_format.h"
#include "formats/bmp.h"
#include "formats/til_format.h"

namespace tavrel {
namespace {

struct NamedKind {
  std::string_view Extension;
  FileKind Kind;
};
constexpr NamedKind Extensions[] = {{bmp::Extension, FileKind::Bmp},
                                    {bmh::Extension, FileKind::Bmh},
                                    {til::Extension, FileKind::Til}};

}  // namespace

FileKind KindOf(std::string_view path) {
  const std::string extension = AsciiLower(Extension(path));
  for (const NamedKind& named : Extensions) {
    if (extension == named.Extension) return named.Kind;
  }
  return FileKind::Unknown;
}
FileKind KindOf(std::string_view path, ByteView bytes) {
  const FileKind named = KindOf(path);
  // Must stay ahead of the magic checks, or a packed TIL file would come out as Bmh.
  if (named == FileKind::Til) return FileKind::Til;
  if (HasBmpSignature(bytes)) return FileKind::Bmp;
  if (HasBmhMagic(bytes)) return FileKind::Bmh;
  if (HasTilSignature(bytes)) return FileKind::Til;
  // With no signature matched, x.bmp stays Bmp and an unlisted extension stays Unknown.
  return named;
}

}  // namespace tavrel
