#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tavrel {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

enum class FileStatus {
  Ok,
  CannotRead,   // missing, locked, unreadable, or a read that stopped short
  TooLarge,     // larger than the caller's limit
  TooShort,     // ends before the bytes asked for
  CannotWrite,  // the output (or its temporary file) could not be written or moved in place
};

// True only for an existing regular file; false for a folder.
bool FileExists(const std::string& path);

// True for an existing folder.
bool IsDirectory(const std::string& path);

// Reads the whole file into `bytes`; refuses files larger than `limit` bytes
// before reading them.
FileStatus ReadWholeFile(const std::string& path, Bytes& bytes, std::size_t limit);

// Fills `out` with the bytes from `offset` on, whatever else the file holds.
FileStatus ReadFileRange(const std::string& path, std::uint64_t offset,
                         std::span<std::uint8_t> out);

// Reads up to `limit` bytes from the start of the file into `head` and learns
// the file's size, so that a header can be judged before the rest is read.
FileStatus ReadFileHead(const std::string& path, std::size_t limit, Bytes& head,
                        std::uint64_t& size);

// Writes `parts` one after the other into a temporary file beside `path`, then
// moves it over `path`. On any failure `path` keeps its old bytes (or stays
// absent) and no temporary file is left behind. A read-only existing file is
// not replaced.
FileStatus WriteFileAtomic(const std::string& path, std::span<const ByteView> parts);
FileStatus WriteFileAtomic(const std::string& path, ByteView bytes);

// Creates the folder; an existing folder counts as success.
bool CreateFolder(const std::string& path);

// Removes the folder if it is empty; anything in it keeps it.
void RemoveEmptyFolder(const std::string& path);

}  // namespace tavrel
