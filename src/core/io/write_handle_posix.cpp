#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

#include "io/write_handle.h"

namespace tavrel {
namespace {

// What one write hands over at most; the system may take less anyway.
constexpr std::size_t MostPerWrite = std::size_t{1} << 30;

}  // namespace

WriteHandle::Created WriteHandle::Create(const std::filesystem::path& path) {
  Close();
  descriptor_ = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  if (descriptor_ >= 0) return Created::Ok;
  return errno == EEXIST ? Created::NameTaken : Created::Failed;
}

WriteHandle::Created WriteHandle::CreateUnnamed(const std::filesystem::path& folder) {
  Close();
#ifdef O_TMPFILE
  // LinkAs names it through /proc: without it a file of a temporary name serves.
  static const bool linkable = access("/proc/self/fd", F_OK) == 0;
  if (!linkable) return Created::Failed;
  // Not O_EXCL: that would forbid the link that names it.
  descriptor_ = open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (descriptor_ >= 0) return Created::Ok;
#else
  (void)folder;
#endif
  return Created::Failed;
}

WriteHandle::Created WriteHandle::LinkAs(const std::filesystem::path& path) const {
  // Linking the descriptor itself takes a privilege; its path in /proc does not.
  if (linkat(AT_FDCWD, OpenPath().c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return Created::Ok;
  }
  return errno == EEXIST ? Created::NameTaken : Created::Failed;
}

std::filesystem::path WriteHandle::OpenPath() const {
  return "/proc/self/fd/" + std::to_string(descriptor_);
}

bool WriteHandle::Write(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t put = write(descriptor_, bytes.data(), std::min(bytes.size(), MostPerWrite));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(put));
  }
  return true;
}

bool WriteHandle::Close() {
  if (descriptor_ < 0) return true;
  // Linux closes the file even when close is interrupted; trying again could
  // close another.
  const bool closed = close(descriptor_) == 0 || errno == EINTR;
  descriptor_ = -1;
  return closed;
}

bool RenameUnlessTaken(const std::filesystem::path& from, const std::filesystem::path& to) {
  return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

}  // namespace tavrel
