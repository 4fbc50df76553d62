#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "io/write_handle.h"

namespace tavrel {
namespace {

// What one write hands over at most: _write takes a count below 2^31.
constexpr std::size_t MostPerWrite = std::size_t{1} << 30;

}  // namespace

// The path is wide here, so every name is created, whatever the code page.
WriteHandle::Created WriteHandle::Create(const std::filesystem::path& path) {
  Close();
  const errno_t error = _wsopen_s(&descriptor_, path.c_str(),
                                  _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                                  _SH_DENYRW, _S_IREAD | _S_IWRITE);
  if (error == 0) return Created::Ok;
  descriptor_ = -1;
  return error == EEXIST ? Created::NameTaken : Created::Failed;
}

// Windows has no file without a name: a file of a temporary name serves.
WriteHandle::Created WriteHandle::CreateUnnamed(const std::filesystem::path&) {
  return Created::Failed;
}

WriteHandle::Created WriteHandle::LinkAs(const std::filesystem::path&) const {
  return Created::Failed;
}

std::filesystem::path WriteHandle::OpenPath() const { return {}; }

bool WriteHandle::Write(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const int put = _write(descriptor_, bytes.data(),
                           static_cast<unsigned>(std::min(bytes.size(), MostPerWrite)));
    if (put <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(put));
  }
  return true;
}

bool WriteHandle::Close() {
  if (descriptor_ < 0) return true;
  const bool closed = _close(descriptor_) == 0;
  descriptor_ = -1;
  return closed;
}

// Without MOVEFILE_REPLACE_EXISTING, the move fails when the name is taken.
bool RenameUnlessTaken(const std::filesystem::path& from, const std::filesystem::path& to) {
  return MoveFileExW(from.c_str(), to.c_str(), 0) != 0;
}

}  // namespace tavrel
