#pragma once

#include <string>
#include <string_view>

namespace tavrel {

// Paths are UTF-8 strings. Windows paths use "\" with ":" after a drive
// letter; POSIX paths use "/". Both rule sets are always compiled so that
// either can be tested anywhere; NativeStyle is the one this build runs with.
enum class PathStyle { Windows, Posix };

#ifdef _WIN32
inline constexpr PathStyle NativeStyle = PathStyle::Windows;
#else
inline constexpr PathStyle NativeStyle = PathStyle::Posix;
#endif

char Separator(PathStyle style = NativeStyle);

// From the last "." behind the last delimiter to the end, dot included;
// empty when there is no such dot.
std::string Extension(std::string_view path, PathStyle style = NativeStyle);

// Up to and including the last delimiter, less a final separator unless that
// separator is the first character or follows ":" or another separator.
std::string DirectoryPart(std::string_view path, PathStyle style = NativeStyle);

// What follows the last delimiter: the name of the file or folder.
std::string FileNamePart(std::string_view path, PathStyle style = NativeStyle);

// The path less its extension, followed by `extension` (which may be empty).
std::string ChangeExtension(std::string_view path, std::string_view extension,
                            PathStyle style = NativeStyle);

// Changes only the ASCII letters A to Z.
std::string AsciiLower(std::string_view text);

// `folder` followed by a separator and `name`: the name alone when the folder
// is empty (the working folder), and no second separator after one that ends
// the folder ("/", "C:\\").
std::string JoinPath(std::string_view folder, std::string_view name, PathStyle style = NativeStyle);

// The path less the separators and "." components a person may type after a
// name ("walk/", "walk//", "walk/.", on Windows also "walk\\"): the same file
// or folder, as every front end takes it. A root ("/", "C:\\") stays whole.
// Windows takes "/" as a separator too, so that style trims both.
std::string WithoutTrailingSeparators(std::string_view path, PathStyle style = NativeStyle);

// True when a folder path does not end in the folder's own name: it is empty
// (the working folder) or its last component is "." or "..". A name formed
// from such a path ("..til") would name nothing the person meant.
bool LeavesFolderNameOut(std::string_view folder, PathStyle style = NativeStyle);

}  // namespace tavrel
