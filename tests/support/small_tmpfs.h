#pragma once

#ifndef _WIN32
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace tavrel::testing {

// A file system of its own on `folder`, 1 MiB unless told, which only root
// may mount: its free space is what it is, whatever else the machine does.
class SmallTmpfs {
 public:
  explicit SmallTmpfs(const std::string& folder, const std::string& size = "1m") : folder_(folder) {
    mounted_ = mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    if (!mounted_) error_ = std::strerror(errno);
  }
  ~SmallTmpfs() {
    if (mounted_) umount(folder_.c_str());
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Error() const { return error_; }

 private:
  std::string folder_;
  bool mounted_ = false;
  std::string error_;
};

}  // namespace tavrel::testing
#endif
