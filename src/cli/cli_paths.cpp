#include "cli_paths.h"

#include <filesystem>
#include <map>
#include <string_view>
#include <system_error>

#include "files.h"
#include "paths.h"

namespace tavrel::cli {
namespace {
namespace fs = std::filesystem;

constexpr std::string_view Here = ".";
constexpr std::string_view Up = "..";

// A shell hands over "/" on Windows as readily as "\".
bool IsSeparator(char c) { return c == '/' || c == Separator(); }

fs::path ToFsPath(std::string_view utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string ToUtf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Whether the last character is a separator that is a root of its own ("/",
// "C:\").
bool EndsInRoot(std::string_view path) {
  if (path.size() == 1) return true;
  return NativeStyle == PathStyle::Windows && path[path.size() - 2] == ':';
}

std::string WithoutTrailingDots(std::string path) {
  for (;;) {
    while (!path.empty() && IsSeparator(path.back()) && !EndsInRoot(path)) path.pop_back();
    const bool dotComponent =
        path.size() >= 2 && path.back() == '.' && IsSeparator(path[path.size() - 2]);
    if (!dotComponent) return path;
    path.pop_back();
  }
}

struct Parts {
  std::string Folder;  // empty when the path has none
  std::string Name;
};

Parts Split(const std::string& path) {
  std::size_t separator = path.size();
  while (separator > 0 && !IsSeparator(path[separator - 1])) --separator;
  if (separator == 0) return {{}, path};
  std::string folder = path.substr(0, separator);
  if (!EndsInRoot(folder)) folder.pop_back();
  return {folder, path.substr(separator)};
}

bool NamesNoFolder(std::string_view name) { return name == Here || name == Up; }

// The folder as its parent followed by its own name, found among the parent's
// entries; no absolute path is formed, which a deep working folder would make
// too long for the system. Failing that, the absolute path.
std::string FindFolderName(const std::string& folder) {
  const std::string parent = folder == Here ? std::string(Up) : JoinPath(folder, Up);
  const fs::path self = ToFsPath(folder);
  std::error_code ec;
  if (!fs::exists(self, ec)) return folder;
  for (fs::directory_iterator it(ToFsPath(parent), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code compared;
    // Only a real folder, not a link to it, is the folder's own name.
    if (fs::is_directory(it->symlink_status(compared)) &&
        fs::equivalent(it->path(), self, compared)) {
      return JoinPath(parent, ToUtf8(it->path().filename()));
    }
  }
  const fs::path absolute = fs::absolute(self, ec);
  return ec ? folder : WithoutTrailingDots(ToUtf8(absolute.lexically_normal()));
}

// Many files of one folder are named once: each search reads the parent.
class FolderNames {
 public:
  const std::string& Of(const std::string& folder) {
    auto found = names_.find(folder);
    if (found == names_.end()) found = names_.emplace(folder, FindFolderName(folder)).first;
    return found->second;
  }

 private:
  std::map<std::string, std::string> names_;
};

// `folder` followed by `name`, with no second separator after a root.
std::string Join(const std::string& folder, const std::string& name) {
  return EndsInRoot(folder) && IsSeparator(folder.back()) ? folder + name : JoinPath(folder, name);
}

std::string BatchPath(const std::string& typed, FolderNames& names) {
  if (typed.empty()) return typed;
  const std::string path = WithoutTrailingDots(typed);
  const Parts parts = Split(path);
  if (NamesNoFolder(parts.Name)) return names.Of(path);
  const std::string folder =
      parts.Folder.empty() ? std::string(Here) : WithoutTrailingDots(parts.Folder);
  const bool namesItsFolder = NamesNoFolder(Split(folder).Name);
  // A folder is taken as typed; only a path that would change is looked at,
  // so that a long list of plain file paths costs no look before the batch.
  if ((!namesItsFolder && folder == parts.Folder) || IsDirectory(path)) return path;
  return namesItsFolder ? Join(names.Of(folder), parts.Name) : Join(folder, parts.Name);
}

}  // namespace

std::string BatchPath(const std::string& typed) {
  FolderNames names;
  return BatchPath(typed, names);
}

std::vector<std::string> BatchPaths(const std::vector<std::string>& typed) {
  FolderNames names;
  std::vector<std::string> paths;
  paths.reserve(typed.size());
  for (const std::string& path : typed) paths.push_back(BatchPath(path, names));
  return paths;
}

}  // namespace tavrel::cli
