#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "read_handle.h"

namespace tavrel {
namespace {

// What one read asks for at most: _read takes a count below 2^31.
constexpr std::size_t ReadChunk = std::size_t{1} << 30;

}  // namespace

// The path is wide here, so every name opens, whatever the code page.
bool ReadHandle::Open(const std::filesystem::path& path, std::uint64_t& size) {
  Close();
  descriptor_ = _wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (descriptor_ < 0) return false;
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
  return _lseeki64(descriptor_, static_cast<__int64>(offset), SEEK_SET) >= 0 && Read(out);
}

void ReadHandle::Close() {
  if (descriptor_ >= 0) _close(descriptor_);
  descriptor_ = -1;
}

}  // namespace tavrel
