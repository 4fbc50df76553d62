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

// `folder` followed by a separator and `name`, as a plain concatenation.
std::string JoinPath(std::string_view folder, std::string_view name, PathStyle style = NativeStyle);

}  // namespace tavrel
