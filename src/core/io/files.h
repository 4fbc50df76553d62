#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "formats/file_kind.h"
#include "io/read_handle.h"
#include "io/write_handle.h"

namespace tavrel {

enum class FileStatus {
  Ok,
  CannotRead,   // missing, locked, unreadable, or a read that stopped short
  TooLarge,     // larger than the caller's limit
  CannotWrite,  // the output (or its temporary file) could not be written or moved in place
  Differs,      // the output, read back before it replaced anything, does not stand for its source
};

// True only for an existing regular file; false for a folder.
bool FileExists(const std::string& path);

// True for an existing folder.
bool IsDirectory(const std::string& path);

// True for any existing name that is not a folder: a file, a link that leads
// nowhere, a device. Writing there would replace something, so ask first.
bool NameExists(const std::string& path);

// What a path names, from one look: a folder, or a regular file (a link to
// one included) and its size; neither for anything else or nothing at all.
struct PathLook {
  bool Folder = false;
  std::optional<std::uint64_t> FileSize;
};
PathLook LookAt(const std::string& path);

// What `path`, looked at as `look`, is: a folder, or a file of the kind its
// extension says.
FileKind KindAt(const std::string& path, const PathLook& look);

// `folder` spelt so that it ends in the folder's own name, for a path that
// leaves it out (LeavesFolderNameOut): its parent followed by the name found
// among the parent's entries ("." in walk becomes "../walk"), or failing
// that the absolute path. No absolute path is formed while the parent
// serves, since a deep working folder would make it too long for the system.
// Any other path comes back as it is.
std::string NamedFolder(const std::string& folder);

// The working folder, absolute; empty when the system cannot tell it.
std::string CurrentFolder();

// `path` as it compares with other names: absolute (a relative path taken
// from `workingFolder`), without "." and ".." parts, with "/" between its
// parts and ASCII letters in lower case, so that two spellings of one file
// come out the same (and so do two files whose names differ only in letter
// case, which some systems do not tell apart).
std::string ComparableName(const std::string& path, const std::string& workingFolder);

// The names of the regular files in `folder`, in no particular order; none
// when it cannot be read.
std::vector<std::string> FileNamesIn(const std::string& folder);

// Bytes the caller may still write into `folder`'s file system; nullopt when
// the system cannot tell.
std::optional<std::uint64_t> FreeSpace(const std::string& folder);

// Reads the whole file into `bytes`; refuses files larger than `limit` bytes
// before reading them.
FileStatus ReadWholeFile(const std::string& path, Bytes& bytes, std::size_t limit);

// Reads the first `limit` bytes of the file into `head`, or more (see
// FileReader::ReadHead), and learns the file's size, so that a header can be
// judged before the rest is read.
FileStatus ReadFileHead(const std::string& path, std::size_t limit, Bytes& head,
                        std::uint64_t& size);

// One file read on one handle: its head first, to be judged, then the rest.
// Opening a small file twice costs more than converting it, and so does any
// system call more than needed: the size comes from the open handle, and a
// small file comes in one read.
class FileReader {
 public:
  FileStatus Open(const std::string& path);
  std::uint64_t Size() const { return size_; }
  // The first `count` bytes, or the whole file when it is shorter. A file of
  // at most 64 KiB comes whole all the same, in one read.
  FileStatus ReadHead(std::size_t count, Bytes& head);
  // Reads on to the end of the file: `bytes` holds what ReadHead gave, or
  // nothing yet. Files larger than `limit` are refused before the rest is read.
  FileStatus ReadRest(Bytes& bytes, std::size_t limit);
  // Reads `out.size()` bytes from `offset` on, for a file read piece by piece
  // in any order; not to be mixed with the sequential reads above. Several
  // threads may call it at once: all of them then read the one file this
  // reader opened, whatever has since been put under its name.
  FileStatus ReadAt(std::uint64_t offset, std::span<std::uint8_t> out);

 private:
  ReadHandle handle_;
  std::uint64_t size_ = 0;
  // Bytes read so far, from the start; ReadAt, which may run on several
  // threads, marks it as no longer counting.
  std::atomic<std::size_t> read_ = 0;
};

// Temporary files are named ".tavrel-" + 8 hex digits + ".tmp" in the folder
// of the file they stand for: short, so that a target name of any legal length
// still has room, and never a name a conversion reads or writes.
inline constexpr std::string_view TemporaryPrefix = ".tavrel-";
inline constexpr std::string_view TemporarySuffix = ".tmp";

// Replaces a group of files all together or not at all. Each Add writes its
// bytes to a temporary file beside the target at once, so the group never
// sits in memory; Commit moves them all into place; whatever is not committed
// is removed when the writer goes away. Replaced files keep their permissions.
// Hands a file's bytes on, in order, as they are made; false when they
// cannot be written.
using ByteSink = std::function<bool(ByteView)>;
// Makes a file's bytes piece by piece and puts each into the sink; false
// when it cannot make them all or the sink refused one.
using ByteSource = std::function<bool(const ByteSink&)>;

class FileGroupWriter {
 public:
  // Where the group's files go. Beside others: each is written under a
  // temporary name and moved in by Commit. In a folder of its own, one made
  // for the group and named only when it is whole: there nothing else can
  // be in the way, so each file is written under its own name at once and
  // Commit has nothing to move.
  enum class Place { BesideOthers, InItsOwnFolder };

  FileGroupWriter() = default;
  explicit FileGroupWriter(Place place) : place_(place) {}
  ~FileGroupWriter();
  FileGroupWriter(const FileGroupWriter&) = delete;
  FileGroupWriter& operator=(const FileGroupWriter&) = delete;

  // Writes `parts` one after the other into a temporary file for `path`.
  // A target that cannot be replaced (a folder, a file without write
  // permission) is refused before anything is written. Each path at most
  // once per group. After a failure the group can no longer be committed.
  FileStatus Add(const std::string& path, std::span<const ByteView> parts);
  // The same with bytes made while they are written, so that a large output
  // need never be in memory whole. CannotRead when the source failed.
  FileStatus Add(const std::string& path, const ByteSource& source);

  // Makes the file `path` go with the group: Commit removes it after every
  // added file is in place, and puts it back when it fails. A path that
  // names nothing by then is passed over.
  void Remove(const std::string& path);

  // Moves every temporary file over its target, then removes what Remove
  // named. On failure every target is as it was before (as far as the system
  // allows renaming back) and no temporary file remains.
  FileStatus Commit();

  // The temporary file holding what Add wrote for `path` (in a folder of the
  // group's own, the file itself), so that it can be read back before
  // Commit; nothing for a path not added.
  std::optional<std::string> TemporaryFor(const std::string& path) const;

 private:
  struct Entry {
    std::filesystem::path Target;
    std::filesystem::path Temporary;
    std::filesystem::path Backup;  // the replaced or removed file, moved aside during Commit
    bool Removal = false;          // a file the group removes rather than writes
    bool InPlace = false;          // written under its own name: Temporary is Target
    // A file without a name, named by Commit; Temporary is then empty.
    std::unique_ptr<WriteHandle> Unnamed;
  };

  void RollBack(std::size_t movedIn);
  bool LinkIn(Entry& entry, bool last);
  void RemoveTemporaries();

  // Files without a name are held open until Commit: only so many of them.
  static constexpr std::size_t MostUnnamed = 8;

  std::vector<Entry> entries_;
  std::size_t unnamed_ = 0;
  Place place_ = Place::BesideOthers;
  bool failed_ = false;
};

// Writes `parts` into a temporary file beside `path`, then moves it over
// `path`. On any failure `path` keeps its old bytes (or stays absent) and no
// temporary file is left behind. A read-only existing file is not replaced.
FileStatus WriteFileAtomic(const std::string& path, std::span<const ByteView> parts);
FileStatus WriteFileAtomic(const std::string& path, ByteView bytes);

// Makes every write in progress fail and every later one refuse, for the rest
// of the process; their temporary files are removed on the usual failure
// path. Safe to call from a signal handler.
void AbandonWrites();

// A new, empty folder beside `target`, named as temporary files are, for a
// folder that is filled first and moved into place whole; nothing when none
// can be made.
std::optional<std::string> CreateTemporaryFolder(const std::string& target);

// Gives the folder `from` the name `to`, where nothing may stand yet.
bool MoveFolderInPlace(const std::string& from, const std::string& to);

// Removes the folder and everything in it.
void RemoveFolderTree(const std::string& path);

}  // namespace tavrel
