#pragma once

#include <string_view>

#include "base/bytes.h"

// What a path or a file is. Every part of the program that picks a reader, a
// conversion or a description by the kind of a file asks here, and switches on
// the answer once.
namespace tavrel {

enum class FileKind { Unknown, Bmp, Bmh, Til, Folder };

// By its extension alone, compared after ASCII lower-casing: what a drop or a
// command line converts, and how a preview reads the file. Never Folder: only
// the file system knows a folder (KindAt, io/files.h).
FileKind KindOf(std::string_view path);

// By its first bytes too, as info and the thumbnailer look at a file. A packed
// fixed-frame TIL file is an HF block like a BMH file, and a raw one has no
// signature at all: a TIL name settles it. Otherwise a signature decides, and
// a file of none by its first bytes is taken for what its extension says.
FileKind KindOf(std::string_view path, ByteView bytes);

}  // namespace tavrel
