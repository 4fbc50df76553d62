/*
 * Splits, joins and trims paths as text alone, without asking the file system. The splitting
 * functions share one backward scan for the last delimiter, where the Windows style counts "\" and
 * ":" but not "/", so typed slashes must be converted before they get here. Trimming and the
 * folder-name check take paths as typed and accept "/" in both styles.
 */
#include "base/paths.h"

namespace tavrel {
namespace {

bool IsDelimiter(char c, PathStyle style) {
  if (style == PathStyle::Windows) return c == '\\' || c == ':';
  return c == '/';
}

// Index of the last delimiter, or npos. UTF-8 never puts an ASCII byte inside
// a multi-byte character, so a byte scan is a character scan.
std::size_t LastDelimiter(std::string_view path, PathStyle style) {
  for (std::size_t i = path.size(); i-- > 0;) {
    if (IsDelimiter(path[i], style)) return i;
  }
  return std::string_view::npos;
}

std::size_t ExtensionStart(std::string_view path, PathStyle style) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return path.size();
  const std::size_t delimiter = LastDelimiter(path, style);
  // A dot in a folder's name starts no extension: "a.b/c" has its dot at 1 and its delimiter at 3,
  // so the path's size comes back, Extension is empty and ChangeExtension appends.
  if (delimiter != std::string_view::npos && delimiter > dot) return path.size();
  return dot;
}

// A separator as people type them: Windows takes "/" as readily as "\\".
bool IsSeparatorTyped(char c, PathStyle style) {
  return c == '/' || (style == PathStyle::Windows && c == '\\');
}

// Whether the path's last separator is a root of its own: "/", "\\" or "C:\\".
bool EndsInRoot(std::string_view path, PathStyle style) {
  if (path.size() == 1) return true;
  return style == PathStyle::Windows && path.size() == 3 && path[1] == ':';
}

}  // namespace

char Separator(PathStyle style) { return style == PathStyle::Windows ? '\\' : '/'; }

std::string Extension(std::string_view path, PathStyle style) {
  return std::string(path.substr(ExtensionStart(path, style)));
}

std::string DirectoryPart(std::string_view path, PathStyle style) {
  const std::size_t delimiter = LastDelimiter(path, style);
  if (delimiter == std::string_view::npos) return {};
  std::string_view dir = path.substr(0, delimiter + 1);
  const char sep = Separator(style);
  // "/a/b" gives "/a", but "/b" keeps "/". On Windows "C:\x" keeps "C:\", because "C:" alone means
  // the drive's current folder.
  if (dir.back() == sep && dir.size() > 1) {
    const char before = dir[dir.size() - 2];
    const bool keep = before == sep || (style == PathStyle::Windows && before == ':');
    if (!keep) dir.remove_suffix(1);
  }
  return std::string(dir);
}

std::string FileNamePart(std::string_view path, PathStyle style) {
  const std::size_t delimiter = LastDelimiter(path, style);
  return std::string(delimiter == std::string_view::npos ? path : path.substr(delimiter + 1));
}

std::string ChangeExtension(std::string_view path, std::string_view extension, PathStyle style) {
  std::string result(path.substr(0, ExtensionStart(path, style)));
  result += extension;
  return result;
}

std::string AsciiLower(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

std::string JoinPath(std::string_view folder, std::string_view name, PathStyle style) {
  std::string result(folder);
  // A Windows "C:" already ends in a delimiter, so joining "x" gives "C:x", still relative to that
  // drive's current folder.
  if (!folder.empty() && !IsDelimiter(folder.back(), style)) result += Separator(style);
  result += name;
  return result;
}

std::string WithoutTrailingSeparators(std::string_view path, PathStyle style) {
  // Dropping a "." can bare another separator, so both trims repeat: "walk/./" loses "/", then
  // ".", then "/". A final ".." stays, since no separator stands before its last dot.
  for (;;) {
    while (path.size() > 1 && IsSeparatorTyped(path.back(), style) && !EndsInRoot(path, style)) {
      path.remove_suffix(1);
    }
    const bool dotComponent =
        path.size() >= 2 && path.back() == '.' && IsSeparatorTyped(path[path.size() - 2], style);
    if (!dotComponent) return std::string(path);
    path.remove_suffix(1);
  }
}

// Expects trailing separators to be trimmed already: the last component of "../" is empty, which
// gives false.
bool LeavesFolderNameOut(std::string_view folder, PathStyle style) {
  std::size_t start = folder.size();
  while (start > 0 && !IsSeparatorTyped(folder[start - 1], style) &&
         !(style == PathStyle::Windows && folder[start - 1] == ':')) {
    --start;
  }
  const std::string_view last = folder.substr(start);
  return folder.empty() || last == "." || last == "..";
}

}  // namespace tavrel
