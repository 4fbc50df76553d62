#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include "io/read_handle.h"

namespace tavrel {
namespace {

// What one read asks for at most; the system may give less anyway.
constexpr std::size_t ReadChunk = std::size_t{1} << 30;

}  // namespace

bool ReadHandle::Open(const std::filesystem::path& path, std::uint64_t& size) {
  Close();
  // Without O_NONBLOCK, opening a pipe that nobody writes to would wait for
  // a writer; it is refused below like any other file that is not regular.
  descriptor_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (descriptor_ < 0) return false;
  struct stat status {};
  if (fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode)) {
    Close();
    return false;
  }
  size = static_cast<std::uint64_t>(status.st_size);
  return true;
}

bool ReadHandle::Read(std::span<std::uint8_t> out) {
  while (!out.empty()) {
    const ssize_t got = read(descriptor_, out.data(), std::min(out.size(), ReadChunk));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    out = out.subspan(static_cast<std::size_t>(got));
  }
  return true;
}

bool ReadHandle::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  while (!out.empty()) {
    const ssize_t got =
        pread(descriptor_, out.data(), std::min(out.size(), ReadChunk), static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    out = out.subspan(static_cast<std::size_t>(got));
    offset += static_cast<std::uint64_t>(got);
  }
  return true;
}

void ReadHandle::Close() {
  if (descriptor_ >= 0) close(descriptor_);
  descriptor_ = -1;
}

}  // namespace tavrel
