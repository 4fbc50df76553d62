/*
 * Reads and writes whole files or parts of them, and reports failure as a FileStatus or a bool.
 * UTF-8 paths pass through ToFsPath, and file system calls take an error_code so that their errors
 * do not throw. The readers share OpenForReading, which yields the size, and ReadAt, which fills a
 * buffer. Writing goes through a temporary file that is renamed over the target at the end.
 */
#include "files.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

namespace tavrel {
namespace fs = std::filesystem;
namespace {

// Paths are UTF-8; building from a u8string keeps that meaning on Windows,
// where a plain std::string would be taken as the ANSI code page.
fs::path ToFsPath(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string TemporaryName(const std::string& target) {
  // The seed is drawn once per process and the counter moves on with each call, so that calls from
  // several threads mix different values. The suffix takes the low 48 bits, four per digit, lowest
  // first: a value ending in 3a starts with "a3". Adding to the target's full path keeps the file
  // in the same folder, where a rename need not cross file systems.
  static std::atomic<unsigned> counter{0};
  static const std::uint64_t seed =
      std::random_device{}() ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  std::mt19937_64 mix(seed + counter.fetch_add(1));
  static constexpr char Hex[] = "0123456789abcdef";
  std::string suffix = ".";
  std::uint64_t value = mix();
  for (int i = 0; i < 12; ++i, value >>= 4) suffix += Hex[value & 15];
  return target + suffix + ".tavrel-tmp";
}

bool HasNoWriteBit(fs::perms perms) {
  constexpr fs::perms AnyWrite = fs::perms::owner_write | fs::perms::group_write |
                                 fs::perms::others_write;
  return (perms & AnyWrite) == fs::perms::none;
}

// Opens a regular file and learns its size.
bool OpenForReading(const std::string& path, std::ifstream& in, std::uint64_t& size) {
  const fs::path fsPath = ToFsPath(path);
  std::error_code ec;
  if (!fs::is_regular_file(fsPath, ec)) return false;
  in.open(fsPath, std::ios::binary);
  if (!in) return false;
  // This leaves the stream at its end, so a reader must seek before it reads, as ReadAt does.
  in.seekg(0, std::ios::end);
  const std::streamoff end = in.tellg();
  if (end < 0) return false;
  size = static_cast<std::uint64_t>(end);
  return true;
}

bool ReadAt(std::ifstream& in, std::uint64_t offset, std::span<std::uint8_t> out) {
  if (out.empty()) return true;
  in.seekg(static_cast<std::streamoff>(offset), std::ios::beg);
  // A read that gets fewer bytes than asked sets the fail bit, so a file that shrank since it was
  // measured counts as a failure.
  return static_cast<bool>(
      in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size())));
}

}  // namespace

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(ToFsPath(path), ec);
}

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(ToFsPath(path), ec);
}

FileStatus ReadWholeFile(const std::string& path, Bytes& bytes, std::size_t limit) {
  bytes.clear();
  std::ifstream in;
  std::uint64_t size = 0;
  if (!OpenForReading(path, in, size)) return FileStatus::CannotRead;
  // Tested before the resize, so an oversized file costs no memory. A file of exactly `limit`
  // bytes is accepted.
  if (size > limit) return FileStatus::TooLarge;
  bytes.resize(static_cast<std::size_t>(size));
  if (!ReadAt(in, 0, bytes)) {
    bytes.clear();
    return FileStatus::CannotRead;
  }
  return FileStatus::Ok;
}

FileStatus ReadFileRange(const std::string& path, std::uint64_t offset,
                         std::span<std::uint8_t> out) {
  std::ifstream in;
  std::uint64_t size = 0;
  if (!OpenForReading(path, in, size)) return FileStatus::CannotRead;
  // Subtracting after the first test cannot wrap, whereas offset plus length could. With size 100
  // and offset 90, a request for 20 bytes finds 10 and is too short.
  if (size < offset || size - offset < out.size()) return FileStatus::TooShort;
  return ReadAt(in, offset, out) ? FileStatus::Ok : FileStatus::CannotRead;
}

FileStatus ReadFileHead(const std::string& path, std::size_t limit, Bytes& head,
                        std::uint64_t& size) {
  head.clear();
  std::ifstream in;
  if (!OpenForReading(path, in, size)) return FileStatus::CannotRead;
  // `size` still tells the full length: a file of 5000 bytes with a limit of 64 gives 64 bytes and
  // a size of 5000.
  head.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size, limit)));
  if (!ReadAt(in, 0, head)) {
    head.clear();
    return FileStatus::CannotRead;
  }
  return FileStatus::Ok;
}

FileStatus WriteFileAtomic(const std::string& path, std::span<const ByteView> parts) {
  const fs::path target = ToFsPath(path);
  std::error_code ec;
  const fs::file_status existing = fs::status(target, ec);
  const bool replacing = fs::exists(existing);
  // The write bits are tested here because on POSIX a rename asks for rights to the folder, not to
  // the file it replaces.
  if (replacing && (!fs::is_regular_file(existing) || HasNoWriteBit(existing.permissions()))) {
    return FileStatus::CannotWrite;
  }

  const fs::path temporary = ToFsPath(TemporaryName(path));
  bool written = false;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (out) {
      for (const ByteView part : parts) {
        if (part.empty()) continue;
        out.write(reinterpret_cast<const char*>(part.data()),
                  static_cast<std::streamsize>(part.size()));
      }
      // Closing flushes the buffer, so a full disk may show only now; the stream is therefore
      // judged after it.
      out.close();
      written = !out.fail();
    }
  }
  if (written && replacing) {
    // The temporary file was created with default permissions, so it takes on those of the file it
    // replaces before the move.
    fs::permissions(temporary, existing.permissions(), ec);
    written = !ec;
  }
  if (written) {
    fs::rename(temporary, target, ec);
    written = !ec;
  }
  if (!written) {
    fs::remove(temporary, ec);
    return FileStatus::CannotWrite;
  }
  return FileStatus::Ok;
}

FileStatus WriteFileAtomic(const std::string& path, ByteView bytes) {
  const ByteView parts[] = {bytes};
  return WriteFileAtomic(path, parts);
}

bool CreateFolder(const std::string& path) {
  const fs::path fsPath = ToFsPath(path);
  std::error_code ec;
  fs::create_directory(fsPath, ec);
  // The outcome is judged by what exists afterwards, not by create_directory, so a folder made
  // meanwhile by another process counts too. Missing parents are not created.
  return fs::is_directory(fsPath, ec);
}

void RemoveEmptyFolder(const std::string& path) {
  std::error_code ec;
  const fs::path folder = ToFsPath(path);
  // Should a file appear after the emptiness test, fs::remove itself fails on a folder that is not
  // empty.
  if (fs::is_directory(folder, ec) && fs::is_empty(folder, ec) && !ec) fs::remove(folder, ec);
}

}  // namespace tavrel
