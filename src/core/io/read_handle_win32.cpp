#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "io/read_handle.h"

namespace tavrel {
namespace {

// What one read asks for at most: _read takes a count below 2^31.
constexpr std::size_t ReadChunk = std::size_t{1} << 30;

}  // namespace

// The path is wide here, so every name opens, whatever the code page. A
// source is not shared with writers: nothing changes it while it is read
// (a large one is read twice), and one that a program holds open for
// writing is not read half-written. Readers may share it, this one's other
// handles among them.
bool ReadHandle::Open(const std::filesystem::path& path, std::uint64_t& size) {
  Close();
  if (_wsopen_s(&descriptor_, path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYWR, 0) !=
      0) {
    descriptor_ = -1;
    return false;
  }
  struct _stat64 status {};
  if (_fstat64(descriptor_, &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
    Close();
    return false;
  }
  size = static_cast<std::uint64_t>(status.st_size);
  return true;
}

bool ReadHandle::Read(std::span<std::uint8_t> out) {
  while (!out.empty()) {
    const int got =
        _read(descriptor_, out.data(), static_cast<unsigned>(std::min(out.size(), ReadChunk)));
    if (got <= 0) return false;
    out = out.subspan(static_cast<std::size_t>(got));
  }
  return true;
}

bool ReadHandle::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  const std::lock_guard lock(positioning_);
  return _lseeki64(descriptor_, static_cast<__int64>(offset), SEEK_SET) >= 0 && Read(out);
}

void ReadHandle::Close() {
  if (descriptor_ >= 0) _close(descriptor_);
  descriptor_ = -1;
}

}  // namespace tavrel
