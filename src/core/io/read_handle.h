#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#ifdef _WIN32
#include <mutex>
#endif

namespace tavrel {

// A file opened for reading by the system's own calls (POSIX, or the C
// runtime on Windows), read from its start on. Closed when it goes away.
class ReadHandle {
 public:
  ReadHandle() = default;
  ~ReadHandle() { Close(); }
  ReadHandle(const ReadHandle&) = delete;
  ReadHandle& operator=(const ReadHandle&) = delete;

  // Opens a regular file, or a link to one, and learns its size from the open
  // handle: no second look by name, which could meet another file. False for
  // anything else, with nothing left open.
  bool Open(const std::filesystem::path& path, std::uint64_t& size);

  // Fills `out` from where the last read ended; false when the file ends
  // first or a read fails.
  bool Read(std::span<std::uint8_t> out);

  // Fills `out` from byte `offset` on, wherever the last read ended; false
  // when the file ends first or a read fails. Several threads may call it at
  // once, so that they share one handle, and with it one file.
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out);

  void Close();

 private:
  int descriptor_ = -1;
#ifdef _WIN32
  // The C runtime reads at an offset by moving the one file position.
  std::mutex positioning_;
#endif
};

}  // namespace tavrel
