/*
 * Turns a folder tree into a map from entry name to a text describing it, so that two states can
 * be compared with ==. Temporaries picks out names by pattern, and SnapshotWithoutTemporaries
 * erases those from a full Snapshot; both use the names dir.List gives, so the keys match.
 */
#include "folder_snapshot.h"

#include <algorithm>
#include <regex>

namespace tavrel::testing {
namespace fs = std::filesystem;

namespace {
std::string ToUtf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}
}  // namespace

std::map<std::string, std::string> Snapshot(const TempDir& dir) {
  std::map<std::string, std::string> entries;
  for (const std::string& name : dir.List()) {
    const fs::path path = dir.Root() / fs::path(std::u8string(name.begin(), name.end()));
    // Does not follow links, so a link is seen as one even when its target is gone.
    const fs::file_status status = fs::symlink_status(path);
    std::string& what = entries[name];
    if (fs::is_symlink(status)) {
      what = "link to " + ToUtf8(fs::read_symlink(path));
    } else if (fs::is_directory(status)) {
      what = "folder";
    } else {
      const Bytes bytes = dir.Read(name);
      // The permissions appear as a decimal number: mode 0644 reads 420.
      what = "file " + std::to_string(static_cast<unsigned>(status.permissions())) + ": " +
             std::string(bytes.begin(), bytes.end());
    }
  }
  return entries;
}

std::vector<std::string> Temporaries(const TempDir& dir) {
  // regex_match must cover the whole path part, so a longer name that merely contains the pattern
  // does not count.
  static const std::regex Name(R"(\.tavrel-[0-9a-f]{8}\.tmp)");
  std::vector<std::string> found;
  for (const std::string& name : dir.List()) {
    const fs::path path(std::u8string(name.begin(), name.end()));
    // A file in a temporary folder goes with it, whatever its own name.
    if (std::ranges::any_of(
            path, [](const fs::path& part) { return std::regex_match(ToUtf8(part), Name); })) {
      found.push_back(name);
    }
  }
  return found;
}

std::map<std::string, std::string> SnapshotWithoutTemporaries(const TempDir& dir) {
  auto entries = Snapshot(dir);
  for (const std::string& temporary : Temporaries(dir)) entries.erase(temporary);
  return entries;
}

}  // namespace tavrel::testing
