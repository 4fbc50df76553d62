#pragma once

#include <filesystem>
#include <span>

namespace tavrel {

// A new file created for writing by the system's own calls (POSIX, or the C
// runtime on Windows), never one that was there before, and not shared with
// other programs while it is open. Closed when it goes away.
class WriteHandle {
 public:
  enum class Created { Ok, NameTaken, Failed };

  WriteHandle() = default;
  ~WriteHandle() { Close(); }
  WriteHandle(const WriteHandle&) = delete;
  WriteHandle& operator=(const WriteHandle&) = delete;

  // Creates the file; NameTaken when anything has its name already.
  Created Create(const std::filesystem::path& path);

  // Creates a file without a name in `folder`, which no one sees and which
  // goes away with its handle unless LinkAs names it first; Failed where the
  // system cannot make one (then a file of a temporary name serves).
  Created CreateUnnamed(const std::filesystem::path& folder);
  // Gives the file CreateUnnamed made the name `path`, unless anything has
  // that name already (NameTaken). The handle stays open.
  Created LinkAs(const std::filesystem::path& path) const;
  // A path that opens the file CreateUnnamed made while this handle is open.
  std::filesystem::path OpenPath() const;

  // Writes all of `bytes` after those written before; false when a write fails.
  bool Write(std::span<const std::uint8_t> bytes);

  // False when the system reports a failure of the file's last writes as it
  // closes it.
  bool Close();

 private:
  int descriptor_ = -1;
};

// Gives the file `from` the name `to` unless something has that name
// already, in one step that nothing can come between; false when the name
// is taken, or the system cannot rename that way.
bool RenameUnlessTaken(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace tavrel
