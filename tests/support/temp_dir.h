#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "io/files.h"

namespace tavrel::testing {

// mingw's standard library makes no symbolic links, so tests about links run
// on POSIX only: elsewhere they skip with this reason.
#ifdef _WIN32
inline constexpr bool SymlinksAvailable = false;
#else
inline constexpr bool SymlinksAvailable = true;
#endif
inline constexpr const char* NoSymlinks = "this build makes no symbolic links";

// A fresh folder for one test, removed with everything in it afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  // `relative` (written with "/") under the folder, as the UTF-8 string with
  // the system's separators that the core takes.
  std::string Path(const std::string& relative = "") const;

  void Write(const std::string& relative, const Bytes& bytes) const;
  Bytes Read(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  void MakeFolder(const std::string& relative) const;
  // Every entry below the folder (relative, with "/", sorted), to catch stray files.
  std::vector<std::string> List() const;

 private:
  std::filesystem::path root_;
};

}  // namespace tavrel::testing
