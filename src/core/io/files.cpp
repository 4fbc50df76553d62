#include "io/files.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <system_error>
#include <utility>

#include "base/large_buffer.h"
#include "base/paths.h"
#include "io/write_handle.h"

namespace tavrel {
namespace fs = std::filesystem;
namespace {

// Large outputs go out in pieces of this size, so that an abandoned write
// stops within one piece.
constexpr std::size_t WriteChunk = std::size_t{1} << 20;

// A file of at most this many bytes is read whole by its first read.
constexpr std::size_t SmallFile = std::size_t{64} << 10;

// Tries before giving up on finding an unused temporary name; a clash among
// 2^32 names is already rare.
constexpr int TemporaryNameAttempts = 16;

// A signal handler sets it; only a lock-free atomic may be touched there.
std::atomic<bool> abandoned{false};
static_assert(std::atomic<bool>::is_always_lock_free);

bool Abandoned() { return abandoned.load(std::memory_order_relaxed); }

// Paths are UTF-8; building from a u8string keeps that meaning on Windows,
// where a plain std::string would be taken as the ANSI code page.
fs::path ToFsPath(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string ToUtf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::uint64_t SplitMix64(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15u;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9u;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebu;
  return x ^ (x >> 31);
}

// Different in every process and for every call, so that two runs writing
// into one folder do not pick the same name.
std::uint32_t NextTemporaryNumber() {
  static const std::uint64_t seed =
      (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  static std::atomic<std::uint64_t> counter{0};
  return static_cast<std::uint32_t>(SplitMix64(seed + counter.fetch_add(1)));
}

std::string TemporaryFileName() {
  static constexpr char Hex[] = "0123456789abcdef";
  std::uint32_t number = NextTemporaryNumber();
  std::string digits(8, '0');
  for (auto it = digits.rbegin(); it != digits.rend(); ++it, number >>= 4) *it = Hex[number & 15];
  std::string name(TemporaryPrefix);
  name += digits;
  name += TemporarySuffix;
  return name;
}

// An unused temporary name in the folder of `target`.
std::optional<fs::path> FreshTemporary(const fs::path& target) {
  const fs::path folder = target.parent_path();
  for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
    fs::path candidate = folder / TemporaryFileName();
    std::error_code ec;
    if (fs::symlink_status(candidate, ec).type() == fs::file_type::not_found) return candidate;
  }
  return std::nullopt;
}

bool HasNoWriteBit(fs::perms perms) {
  constexpr fs::perms AnyWrite =
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  return (perms & AnyWrite) == fs::perms::none;
}

// A rename would replace a folder or a file its owner marked read-only as
// readily as any other; neither is ours to replace.
bool Replaceable(const fs::file_status& existing) {
  if (!fs::exists(existing)) return true;
  return fs::is_regular_file(existing) && !HasNoWriteBit(existing.permissions());
}

// Creates a temporary file of an unused name in the folder of `target`,
// open in `handle`: the name is taken by the creation itself, so nothing
// that appears under it meanwhile is ever written over.
std::optional<fs::path> CreateTemporary(const fs::path& target, WriteHandle& handle) {
  const fs::path folder = target.parent_path();
  for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
    fs::path candidate = folder / TemporaryFileName();
    switch (handle.Create(candidate)) {
      case WriteHandle::Created::Ok:
        return candidate;
      case WriteHandle::Created::NameTaken:
        continue;
      case WriteHandle::Created::Failed:
        return std::nullopt;
    }
  }
  return std::nullopt;
}

// Small pieces gather here and go out together: a small file in one write.
class GatheringSink {
 public:
  explicit GatheringSink(WriteHandle& handle) : handle_(handle) {}

  bool Put(ByteView bytes) {
    if (failed_) return false;
    if (bytes.size() <= GatherBytes - gathered_) {
      std::copy(bytes.begin(), bytes.end(), buffer_.get() + gathered_);
      gathered_ += bytes.size();
      return true;
    }
    if (!Flush()) return false;
    while (!bytes.empty() && !failed_) {
      const ByteView chunk = bytes.first(std::min(bytes.size(), WriteChunk));
      failed_ = !handle_.Write(chunk) || Abandoned();
      bytes = bytes.subspan(chunk.size());
    }
    return !failed_;
  }

  bool Flush() {
    if (!failed_ && gathered_ != 0) {
      failed_ = !handle_.Write(ByteView(buffer_.get(), gathered_)) || Abandoned();
    }
    gathered_ = 0;
    return !failed_;
  }

  bool Failed() const { return failed_; }

 private:
  static constexpr std::size_t GatherBytes = std::size_t{16} << 10;
  WriteHandle& handle_;
  std::unique_ptr<std::uint8_t[]> buffer_ =
      std::make_unique_for_overwrite<std::uint8_t[]>(GatherBytes);
  std::size_t gathered_ = 0;
  bool failed_ = false;
};

// Writes the source's bytes to the file open in `handle`, and closes it
// whatever happens (Windows removes no file that is open), but for a file
// without a name that was written whole: that one goes away when it is
// closed. CannotRead when the source failed.
FileStatus WriteSource(WriteHandle& handle, const ByteSource& source, bool unnamed = false) {
  GatheringSink sink(handle);
  const ByteSink put = [&](ByteView bytes) { return sink.Put(bytes); };
  const bool made = source(put);
  const bool flushed = made && sink.Flush();
  if (unnamed && flushed && !Abandoned()) return FileStatus::Ok;
  const bool closed = handle.Close();
  if (!made) return sink.Failed() ? FileStatus::CannotWrite : FileStatus::CannotRead;
  return flushed && closed && !Abandoned() ? FileStatus::Ok : FileStatus::CannotWrite;
}

// Moves one temporary file over its target. Unless it is the group's last,
// the replaced file is first moved aside, so that a later failure can put it
// back; the last one is simply renamed over, which nothing can fail after.
// Moves the file `target` aside, where it stays until the group is
// committed or put back; true also when there is nothing to move.
bool MoveAside(const fs::path& target, fs::path& backup) {
  if (Abandoned()) return false;
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(target, ec))) return true;
  if (fs::is_directory(fs::symlink_status(target, ec))) return false;
  const std::optional<fs::path> aside = FreshTemporary(target);
  if (!aside) return false;
  fs::rename(target, *aside, ec);
  if (ec) return false;
  backup = *aside;
  return true;
}

bool MoveIn(const fs::path& target, fs::path& temporary, fs::path& backup, bool last) {
  if (Abandoned()) return false;
  // Mostly nothing has the target's name: then there is nothing to look at
  // or move aside first.
  if (RenameUnlessTaken(temporary, target)) {
    temporary.clear();
    return true;
  }
  std::error_code ec;
  if (!Replaceable(fs::status(target, ec))) return false;
  if (!last && !MoveAside(target, backup)) return false;
  fs::rename(temporary, target, ec);
  if (ec) {
    if (!backup.empty()) {
      fs::rename(backup, target, ec);
      backup.clear();
    }
    return false;
  }
  temporary.clear();
  return true;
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

bool NameExists(const std::string& path) {
  const fs::path fsPath = ToFsPath(path);
  std::error_code ec;
  return fs::exists(fs::symlink_status(fsPath, ec)) && !fs::is_directory(fsPath, ec);
}

PathLook LookAt(const std::string& path) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(ToFsPath(path), ec);
  if (!ec) return {.Folder = false, .FileSize = static_cast<std::uint64_t>(size)};
  return {.Folder = ec == std::errc::is_a_directory, .FileSize = std::nullopt};
}

FileKind KindAt(const std::string& path, const PathLook& look) {
  return look.Folder ? FileKind::Folder : KindOf(path);
}

std::string NamedFolder(const std::string& folder) {
  if (!LeavesFolderNameOut(folder)) return folder;
  // The working folder is "" or "."; its parent is "..".
  const std::string self = folder.empty() ? std::string(".") : folder;
  const std::string parent = self == "." ? std::string("..") : JoinPath(self, "..");
  const fs::path selfPath = ToFsPath(self);
  std::error_code ec;
  if (!fs::exists(selfPath, ec)) return folder;
  for (fs::directory_iterator it(ToFsPath(parent), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code compared;
    // Only a real folder, not a link to it, is the folder's own name.
    if (fs::is_directory(it->symlink_status(compared)) &&
        fs::equivalent(it->path(), selfPath, compared)) {
      return JoinPath(parent, ToUtf8(it->path().filename()));
    }
  }
  const fs::path absolute = fs::absolute(selfPath, ec);
  return ec ? folder : WithoutTrailingSeparators(ToUtf8(absolute.lexically_normal()));
}

std::string CurrentFolder() {
  std::error_code ec;
  const fs::path folder = fs::current_path(ec);
  return ec ? std::string() : ToUtf8(folder);
}

std::string ComparableName(const std::string& path, const std::string& workingFolder) {
  const fs::path given = ToFsPath(path.empty() ? "." : path);
  const fs::path absolute = given.is_absolute() ? given : ToFsPath(workingFolder) / given;
  const std::u8string text = absolute.lexically_normal().generic_u8string();
  std::string result = AsciiLower(std::string(text.begin(), text.end()));
  while (result.size() > 1 && result.back() == '/') result.pop_back();
  return result;
}

std::vector<std::string> FileNamesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(ToFsPath(folder.empty() ? "." : folder), ec), end;
       !ec && it != end; it.increment(ec)) {
    std::error_code status;
    if (it->is_regular_file(status)) names.push_back(ToUtf8(it->path().filename()));
  }
  return names;
}

std::optional<std::uint64_t> FreeSpace(const std::string& folder) {
  std::error_code ec;
  const fs::space_info info = fs::space(ToFsPath(folder), ec);
  if (ec || info.available == static_cast<std::uintmax_t>(-1)) return std::nullopt;
  return static_cast<std::uint64_t>(info.available);
}

FileStatus FileReader::Open(const std::string& path) {
  read_ = 0;
  size_ = 0;
  return handle_.Open(ToFsPath(path), size_) ? FileStatus::Ok : FileStatus::CannotRead;
}

FileStatus FileReader::ReadHead(std::size_t count, Bytes& head) {
  const std::uint64_t wanted = size_ <= SmallFile ? size_ : std::min<std::uint64_t>(size_, count);
  head.resize(static_cast<std::size_t>(wanted));
  if (read_ != 0 || !handle_.Read(head)) {
    head.clear();
    return FileStatus::CannotRead;
  }
  read_ = head.size();
  return FileStatus::Ok;
}

FileStatus FileReader::ReadRest(Bytes& bytes, std::size_t limit) {
  if (size_ > limit) return FileStatus::TooLarge;
  if (bytes.size() != read_) return FileStatus::CannotRead;
  ResizeLarge(bytes, static_cast<std::size_t>(size_));
  if (!handle_.Read(std::span(bytes).subspan(read_))) {
    bytes.clear();
    return FileStatus::CannotRead;
  }
  read_ = bytes.size();
  return FileStatus::Ok;
}

FileStatus FileReader::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  read_ = static_cast<std::size_t>(-1);
  if (offset > size_ || out.size() > size_ - offset || !handle_.ReadAt(offset, out)) {
    return FileStatus::CannotRead;
  }
  return FileStatus::Ok;
}

FileStatus ReadWholeFile(const std::string& path, Bytes& bytes, std::size_t limit) {
  bytes.clear();
  FileReader reader;
  if (const FileStatus status = reader.Open(path); status != FileStatus::Ok) return status;
  return reader.ReadRest(bytes, limit);
}

FileStatus ReadFileHead(const std::string& path, std::size_t limit, Bytes& head,
                        std::uint64_t& size) {
  head.clear();
  FileReader reader;
  if (const FileStatus status = reader.Open(path); status != FileStatus::Ok) return status;
  size = reader.Size();
  return reader.ReadHead(limit, head);
}

FileGroupWriter::~FileGroupWriter() { RemoveTemporaries(); }

FileStatus FileGroupWriter::Add(const std::string& path, std::span<const ByteView> parts) {
  return Add(path, [parts](const ByteSink& put) {
    return std::ranges::all_of(parts, [&](ByteView part) { return put(part); });
  });
}

FileStatus FileGroupWriter::Add(const std::string& path, const ByteSource& source) {
  if (failed_ || Abandoned()) {
    failed_ = true;
    return FileStatus::CannotWrite;
  }
  fs::path target = ToFsPath(path);
  std::error_code ec;
  const bool inPlace = place_ == Place::InItsOwnFolder;
  // In the group's own folder there is nothing to replace. Elsewhere the
  // name is looked at first, then what it leads to: a link that leads
  // nowhere still takes the name.
  const bool nameTaken = !inPlace && fs::exists(fs::symlink_status(target, ec));
  const fs::file_status existing =
      nameTaken ? fs::status(target, ec) : fs::file_status(fs::file_type::not_found);
  // Room for the entry before its temporary file exists: nothing that can
  // throw comes between its creation and its entry but the source. The room
  // grows by doubling, as push_back's would: a group of thousands of frames
  // must not move every entry for each one added.
  if (entries_.size() == entries_.capacity()) entries_.reserve(2 * entries_.size() + 1);
  // A new file is best written without a name, which Commit then gives it:
  // nothing is seen of it until then, nothing stays of it after a failure or
  // a kill, and naming it is one step for the folder, not a creation and a
  // rename. A file to be replaced gets a temporary name, and so does every
  // file where the system has no nameless ones.
  auto handle = std::make_unique<WriteHandle>();
  std::optional<fs::path> temporary;
  bool unnamed = false;
  if (inPlace) {
    if (handle->Create(target) == WriteHandle::Created::Ok) temporary = target;
  } else if (!nameTaken && unnamed_ < MostUnnamed &&
             handle->CreateUnnamed(target.parent_path()) == WriteHandle::Created::Ok) {
    unnamed = true;
  } else if (Replaceable(existing)) {
    temporary = CreateTemporary(target, *handle);
  }
  FileStatus written = FileStatus::CannotWrite;
  try {
    if (temporary || unnamed) written = WriteSource(*handle, source, unnamed);
  } catch (...) {
    // A source that makes its bytes as they are written can fail anyhow.
    handle->Close();
    if (temporary) fs::remove(*temporary, ec);
    failed_ = true;
    throw;
  }
  if (written == FileStatus::Ok && fs::exists(existing)) {
    fs::permissions(*temporary, existing.permissions(), ec);
    if (ec) written = FileStatus::CannotWrite;
  }
  if (written != FileStatus::Ok) {
    handle->Close();
    if (temporary) fs::remove(*temporary, ec);
    failed_ = true;
    return written;
  }
  unnamed_ += unnamed ? 1 : 0;
  entries_.push_back({.Target = std::move(target),
                      .Temporary = temporary ? std::move(*temporary) : fs::path(),
                      .Backup = {},
                      .InPlace = inPlace,
                      .Unnamed = unnamed ? std::move(handle) : nullptr});
  return FileStatus::Ok;
}

void FileGroupWriter::Remove(const std::string& path) {
  entries_.push_back(
      {.Target = ToFsPath(path), .Temporary = {}, .Backup = {}, .Removal = true, .Unnamed = {}});
}

FileStatus FileGroupWriter::Commit() {
  if (failed_) {
    RemoveTemporaries();
    return FileStatus::CannotWrite;
  }
  // What goes comes after what is written: until every new file is in
  // place, nothing is taken away.
  std::stable_partition(entries_.begin(), entries_.end(),
                        [](const Entry& entry) { return !entry.Removal; });
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& entry = entries_[i];
    bool moved = false;
    try {
      if (entry.Removal) {
        moved = MoveAside(entry.Target, entry.Backup);
      } else if (entry.InPlace) {
        entry.Temporary.clear();
        moved = true;
      } else if (entry.Unnamed) {
        moved = LinkIn(entry, i + 1 == entries_.size());
      } else {
        moved = MoveIn(entry.Target, entry.Temporary, entry.Backup, i + 1 == entries_.size());
      }
    } catch (...) {
      // Memory that runs out between two moves puts back those made.
      RollBack(i);
      throw;
    }
    if (!moved) {
      RollBack(i);
      return FileStatus::CannotWrite;
    }
  }
  std::error_code ec;
  for (const Entry& entry : entries_) {
    if (!entry.Backup.empty()) fs::remove(entry.Backup, ec);
  }
  entries_.clear();
  unnamed_ = 0;
  return FileStatus::Ok;
}

std::optional<std::string> FileGroupWriter::TemporaryFor(const std::string& path) const {
  const fs::path target = ToFsPath(path);
  for (const Entry& entry : entries_) {
    if (entry.Target == target && !entry.Removal) {
      const std::u8string text =
          entry.Unnamed ? entry.Unnamed->OpenPath().u8string() : entry.Temporary.u8string();
      return std::string(text.begin(), text.end());
    }
  }
  return std::nullopt;
}

void FileGroupWriter::RollBack(std::size_t movedIn) {
  std::error_code ec;
  for (std::size_t i = movedIn; i-- > 0;) {
    const Entry& entry = entries_[i];
    if (entry.Backup.empty()) {
      // A removal that found nothing has nothing to put back.
      if (!entry.Removal) fs::remove(entry.Target, ec);
    } else {
      // Should even this fail, the old bytes stay under their temporary
      // name rather than being removed with the temporaries.
      fs::rename(entry.Backup, entry.Target, ec);
    }
  }
  RemoveTemporaries();
  failed_ = true;
}

// Names a file written without a name. Should something have taken the name
// since it was added, the file goes the careful way, through a temporary name.
bool FileGroupWriter::LinkIn(Entry& entry, bool last) {
  if (Abandoned()) return false;
  switch (entry.Unnamed->LinkAs(entry.Target)) {
    case WriteHandle::Created::Ok: {
      const bool closed = entry.Unnamed->Close();
      entry.Unnamed.reset();
      std::error_code ec;
      // Its last writes failed as it closed: it is not whole.
      if (!closed) fs::remove(entry.Target, ec);
      return closed;
    }
    case WriteHandle::Created::NameTaken: {
      const std::optional<fs::path> temporary = FreshTemporary(entry.Target);
      if (!temporary || entry.Unnamed->LinkAs(*temporary) != WriteHandle::Created::Ok) {
        return false;
      }
      entry.Temporary = *temporary;
      const bool closed = entry.Unnamed->Close();
      entry.Unnamed.reset();
      return closed && MoveIn(entry.Target, entry.Temporary, entry.Backup, last);
    }
    case WriteHandle::Created::Failed:
      return false;
  }
  return false;
}

void FileGroupWriter::RemoveTemporaries() {
  std::error_code ec;
  unnamed_ = 0;
  for (const Entry& entry : entries_) {
    if (!entry.Temporary.empty()) fs::remove(entry.Temporary, ec);
  }
  entries_.clear();
}

FileStatus WriteFileAtomic(const std::string& path, std::span<const ByteView> parts) {
  FileGroupWriter group;
  const FileStatus added = group.Add(path, parts);
  return added == FileStatus::Ok ? group.Commit() : added;
}

FileStatus WriteFileAtomic(const std::string& path, ByteView bytes) {
  const ByteView parts[] = {bytes};
  return WriteFileAtomic(path, parts);
}

void AbandonWrites() { abandoned.store(true, std::memory_order_relaxed); }

std::optional<std::string> CreateTemporaryFolder(const std::string& target) {
  for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
    const std::optional<fs::path> candidate = FreshTemporary(ToFsPath(target));
    std::error_code ec;
    if (candidate && fs::create_directory(*candidate, ec) && !ec) {
      const std::u8string text = candidate->u8string();
      return std::string(text.begin(), text.end());
    }
  }
  return std::nullopt;
}

bool MoveFolderInPlace(const std::string& from, const std::string& to) {
  const fs::path target = ToFsPath(to);
  std::error_code ec;
  if (fs::symlink_status(target, ec).type() != fs::file_type::not_found) return false;
  fs::rename(ToFsPath(from), target, ec);
  return !ec;
}

void RemoveFolderTree(const std::string& path) {
  std::error_code ec;
  fs::remove_all(ToFsPath(path), ec);
}

}  // namespace tavrel
