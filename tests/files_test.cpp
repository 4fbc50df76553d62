#include "io/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "base/paths.h"
#include "folder_snapshot.h"
#include "io/write_handle.h"
#include "small_tmpfs.h"
#include "temp_dir.h"

namespace tavrel {
namespace {
namespace fs = std::filesystem;
using testing::TempDir;

TEST(FilesTest, NameTestsTellFilesFoldersAndLinksApart) {
  if (!testing::SymlinksAvailable) GTEST_SKIP() << testing::NoSymlinks;
  TempDir dir;
  dir.Write("表ソ能.bmp", {1});
  dir.MakeFolder("folder.bmp");
  fs::create_symlink(dir.Root() / "nowhere", dir.Root() / "dangling.bmh");
  fs::create_symlink(dir.Root() / "表ソ能.bmp", dir.Root() / "link.bmh");
  struct Case {
    const char* Name;
    bool IsFile, IsFolder, AnyName;
  };
  for (const Case c :
       {Case{"表ソ能.bmp", true, false, true}, Case{"folder.bmp", false, true, false},
        Case{"dangling.bmh", false, false, true}, Case{"link.bmh", true, false, true},
        Case{"absent", false, false, false}}) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(FileExists(dir.Path(c.Name)), c.IsFile);
    EXPECT_EQ(IsDirectory(dir.Path(c.Name)), c.IsFolder);
    EXPECT_EQ(NameExists(dir.Path(c.Name)), c.AnyName);
  }
}

// A TIL file is named after its folder: a folder given as "walk/.." or
// "walk/." must be named by what it is, from its parent, without the path
// growing absolute.
TEST(FilesTest, AFolderWhosePathLeavesItsNameOutIsNamedFromItsParent) {
  TempDir dir;
  dir.MakeFolder("walk");
  const std::string root = dir.Path();
  const std::string name = dir.Root().filename().string();
  const char sep = Separator();
  const auto path = [&](std::initializer_list<std::string> parts) {
    std::string joined = root;
    for (const std::string& part : parts) joined += sep + part;
    return joined;
  };
  EXPECT_EQ(NamedFolder(path({"walk", ".."})), path({"walk", "..", "..", name}));
  EXPECT_EQ(NamedFolder(path({"walk", "."})), path({"walk", ".", "..", "walk"}));
  EXPECT_EQ(NamedFolder(path({"walk"})), path({"walk"}));
  // Nothing to find: the path stays as it was given.
  EXPECT_EQ(NamedFolder(path({"missing", "."})), path({"missing", "."}));
}

TEST(FilesTest, FreeSpaceIsKnownOnlyForAnExistingFolder) {
  TempDir dir;
  const std::optional<std::uint64_t> space = FreeSpace(dir.Path());
  ASSERT_TRUE(space);
  EXPECT_GT(*space, 0u);
  EXPECT_FALSE(FreeSpace(dir.Path("no/such/folder")));
}

TEST(FilesTest, ReadsWholeFilesWithinTheLimit) {
  TempDir dir;
  dir.Write("f", {1, 2, 3, 4});
  Bytes bytes;
  EXPECT_EQ(ReadWholeFile(dir.Path("f"), bytes, 4), FileStatus::Ok);
  EXPECT_EQ(bytes, (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(ReadWholeFile(dir.Path("f"), bytes, 3), FileStatus::TooLarge);
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(ReadWholeFile(dir.Path("missing"), bytes, 100), FileStatus::CannotRead);
  dir.MakeFolder("d");
  EXPECT_EQ(ReadWholeFile(dir.Path("d"), bytes, 100), FileStatus::CannotRead);
}

Bytes Counting(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  return bytes;
}

// The head is judged before the rest is read, on one handle: the bytes come
// back whole whether a small file came in the head's read or a large one did
// not.
TEST(FileReaderTest, ReadsTheHeadThenTheRest) {
  TempDir dir;
  for (const std::size_t size : {0, 20, 100, 200000}) {
    SCOPED_TRACE(size);
    const Bytes file = Counting(size);
    dir.Write("f", file);
    FileReader reader;
    ASSERT_EQ(reader.Open(dir.Path("f")), FileStatus::Ok);
    EXPECT_EQ(reader.Size(), size);
    Bytes bytes;
    ASSERT_EQ(reader.ReadHead(32, bytes), FileStatus::Ok);
    EXPECT_GE(bytes.size(), std::min<std::size_t>(size, 32));
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), file.begin(), file.begin() + bytes.size()));
    ASSERT_EQ(reader.ReadRest(bytes, size), FileStatus::Ok);
    EXPECT_EQ(bytes, file);
  }
}

// A temporary file is created only under a name nothing has yet, so nothing
// that appears under it is ever written over; on Windows nobody else can
// open it while it is written.
TEST(WriteHandleTest, CreatesOnlyFilesThatDoNotExistYet) {
  TempDir dir;
  dir.Write("taken", Counting(10));
  WriteHandle handle;
  EXPECT_EQ(handle.Create(dir.Root() / "taken"), WriteHandle::Created::NameTaken);
  EXPECT_EQ(fs::file_size(dir.Root() / "taken"), 10u);
  EXPECT_EQ(handle.Create(dir.Root() / "no folder" / "new"), WriteHandle::Created::Failed);

  ASSERT_EQ(handle.Create(dir.Root() / "new"), WriteHandle::Created::Ok);
  const Bytes bytes = Counting(100000);
  EXPECT_TRUE(handle.Write(ByteView(bytes).first(7)));
  EXPECT_TRUE(handle.Write(ByteView(bytes).subspan(7)));
#ifdef _WIN32
  FileReader reader;
  EXPECT_EQ(reader.Open(dir.Path("new")), FileStatus::CannotRead);
#endif
  EXPECT_TRUE(handle.Close());
  Bytes written;
  ASSERT_EQ(ReadWholeFile(dir.Path("new"), written, bytes.size()), FileStatus::Ok);
  EXPECT_EQ(written, bytes);
}

#ifdef _WIN32
// A source is not shared with writers: while it is read nothing can cut it
// short or change it, and one that a program holds open for writing cannot
// be read. Readers share it.
TEST(FileReaderTest, AFileBeingReadIsNotSharedWithWriters) {
  TempDir dir;
  dir.Write("f", Counting(100));
  const fs::path path = dir.Root() / "f";
  {
    FileReader reader;
    ASSERT_EQ(reader.Open(dir.Path("f")), FileStatus::Ok);
    std::error_code error;
    fs::resize_file(path, 50, error);
    EXPECT_TRUE(error);
    FileReader another;
    EXPECT_EQ(another.Open(dir.Path("f")), FileStatus::Ok);
  }
  EXPECT_EQ(fs::file_size(path), 100u);
  int writer = -1;
  ASSERT_EQ(_wsopen_s(&writer, path.c_str(), _O_WRONLY | _O_BINARY, _SH_DENYNO, _S_IWRITE), 0);
  FileReader reader;
  EXPECT_EQ(reader.Open(dir.Path("f")), FileStatus::CannotRead);
  _close(writer);
  EXPECT_EQ(reader.Open(dir.Path("f")), FileStatus::Ok);
}
#else
// Where a file can be cut short while it is open, the size comes from the
// open handle; a file cut short after that is a read that stops short,
// whether the head or the rest meets the new end.
TEST(FileReaderTest, AFileCutShortAfterItWasOpenedCannotBeRead) {
  TempDir dir;
  for (const std::size_t size : {100, 200000}) {
    SCOPED_TRACE(size);
    dir.Write("f", Counting(size));
    FileReader reader;
    ASSERT_EQ(reader.Open(dir.Path("f")), FileStatus::Ok);
    fs::resize_file(dir.Root() / "f", 50);
    Bytes bytes;
    FileStatus status = reader.ReadHead(32, bytes);
    if (status == FileStatus::Ok) status = reader.ReadRest(bytes, size);
    EXPECT_EQ(status, FileStatus::CannotRead);
    EXPECT_TRUE(bytes.empty());
  }
}

// Opening a pipe that nobody writes to must not wait for a writer.
TEST(FileReaderTest, APipeIsNoFileToRead) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.Path("pipe").c_str(), 0600), 0) << std::strerror(errno);
  FileReader reader;
  EXPECT_EQ(reader.Open(dir.Path("pipe")), FileStatus::CannotRead);
}
#endif

TEST(FilesTest, AtomicWriteReplacesKeepingPermissionsAndLeavesNoTemporaryFile) {
  TempDir dir;
  dir.Write("out", {9});
  // POSIX keeps the owner-only bits; Windows knows only read-only or not, and
  // reports what it keeps.
  fs::permissions(dir.Root() / "out", fs::perms::owner_read | fs::perms::owner_write);
  const fs::perms before = fs::status(dir.Root() / "out").permissions();
  if (NativeStyle == PathStyle::Posix) {
    EXPECT_EQ(before, fs::perms::owner_read | fs::perms::owner_write);
  }
  const Bytes head = {1, 2};
  const Bytes tail = {3};
  const ByteView parts[] = {head, ByteView{}, tail};
  ASSERT_EQ(WriteFileAtomic(dir.Path("out"), parts), FileStatus::Ok);
  EXPECT_EQ(dir.Read("out"), (Bytes{1, 2, 3}));
  EXPECT_EQ(fs::status(dir.Root() / "out").permissions(), before);
  ASSERT_EQ(WriteFileAtomic(dir.Path("new"), Bytes{}), FileStatus::Ok);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"new", "out"}));
}

TEST(FilesTest, FailedWritesKeepTheOldFileAndLeaveNoTemporaryFile) {
  TempDir dir;
  dir.Write("readonly", {7});
  fs::permissions(dir.Root() / "readonly", fs::perms::owner_read);
  dir.MakeFolder("folder");
  EXPECT_EQ(WriteFileAtomic(dir.Path("readonly"), Bytes{1}), FileStatus::CannotWrite);
  EXPECT_EQ(WriteFileAtomic(dir.Path("folder"), Bytes{1}), FileStatus::CannotWrite);
  EXPECT_EQ(WriteFileAtomic(dir.Path("no/such/folder/x"), Bytes{1}), FileStatus::CannotWrite);
  EXPECT_EQ(dir.Read("readonly"), Bytes{7});
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"folder", "readonly"}));
}

// Frames of an earlier conversion, as a group writer finds them: a plain file,
// a link that leads nowhere, and no 02.bmp yet.
void MakeOldFrames(const TempDir& dir) {
  dir.MakeFolder("walk");
  dir.Write("walk/00.bmp", {'o', 'l', 'd'});
  if (!testing::SymlinksAvailable) {
    dir.Write("walk/01.bmp", {'l'});
  } else {
    fs::create_symlink("gone.bmp", dir.Root() / "walk/01.bmp");
  }
  dir.Write("walk/notes.txt", {'n'});
}

FileStatus AddFrame(FileGroupWriter& group, const TempDir& dir, int index, const Bytes& bytes) {
  const ByteView parts[] = {bytes};
  return group.Add(dir.Path("walk/0" + std::to_string(index) + ".bmp"), parts);
}

TEST(FileGroupWriterTest, CommitReplacesAndCreatesEveryFileKeepingPermissions) {
  TempDir dir;
  MakeOldFrames(dir);
  fs::permissions(dir.Root() / "walk/00.bmp", fs::perms::owner_read | fs::perms::owner_write);
  // Windows knows only read-only or not: what it reports is what must stay.
  const fs::perms permissions = fs::status(dir.Root() / "walk/00.bmp").permissions();
  const auto before = Snapshot(dir);
  FileGroupWriter group;
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(AddFrame(group, dir, i, Bytes(10, static_cast<std::uint8_t>('a' + i))),
              FileStatus::Ok);
  // Nothing is seen of the group until it is committed.
  EXPECT_EQ(SnapshotWithoutTemporaries(dir), before);
  ASSERT_EQ(group.Commit(), FileStatus::Ok);
  EXPECT_EQ(dir.Read("walk/00.bmp"), Bytes(10, 'a'));
  EXPECT_FALSE(fs::is_symlink(dir.Root() / "walk/01.bmp"));
  EXPECT_EQ(dir.Read("walk/01.bmp"), Bytes(10, 'b'));
  EXPECT_EQ(dir.Read("walk/02.bmp"), Bytes(10, 'c'));
  EXPECT_EQ(fs::status(dir.Root() / "walk/00.bmp").permissions(), permissions);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"walk", "walk/00.bmp", "walk/01.bmp",
                                                  "walk/02.bmp", "walk/notes.txt"}));
  EXPECT_NE(Snapshot(dir), before);
}

TEST(FileGroupWriterTest, AnUncommittedGroupLeavesTheFolderAsItWas) {
  TempDir dir;
  MakeOldFrames(dir);
  const auto before = Snapshot(dir);
  {
    FileGroupWriter group;
    for (int i = 0; i < 3; ++i) ASSERT_EQ(AddFrame(group, dir, i, Bytes(10, 'n')), FileStatus::Ok);
  }
  EXPECT_EQ(Snapshot(dir), before);
}

// A source that makes its bytes while they are written: a failure to make
// them is told apart from a failure to write, and neither, nor a throw,
// leaves anything behind.
TEST(FileGroupWriterTest, ASourceThatFailsLeavesTheFolderAsItWas) {
  TempDir dir;
  dir.Write("out.bin", Bytes(3, 'o'));
  const auto before = Snapshot(dir);
  const Bytes piece(1000, 'p');
  FileGroupWriter failing;
  EXPECT_EQ(failing.Add(dir.Path("out.bin"),
                        [&](const ByteSink& put) { return put(piece) && put(piece) && false; }),
            FileStatus::CannotRead);
  EXPECT_EQ(failing.Commit(), FileStatus::CannotWrite);
  EXPECT_EQ(Snapshot(dir), before);

  FileGroupWriter throwing;
  EXPECT_THROW(throwing.Add(dir.Path("out.bin"),
                            [&](const ByteSink& put) -> bool {
                              put(piece);
                              throw std::bad_alloc();
                            }),
               std::bad_alloc);
  EXPECT_EQ(Snapshot(dir), before);

  FileGroupWriter writing;
  ASSERT_EQ(writing.Add(dir.Path("out.bin"),
                        [&](const ByteSink& put) { return put(piece) && put(piece); }),
            FileStatus::Ok);
  ASSERT_EQ(writing.Commit(), FileStatus::Ok);
  EXPECT_EQ(dir.Read("out.bin"), Bytes(2000, 'p'));
}

// A read-only frame or a folder of a frame's name is refused before its bytes
// are written, and the frames added before it are never moved in.
TEST(FileGroupWriterTest, ATargetThatCannotBeReplacedFailsTheWholeGroup) {
  for (const bool readOnly : {true, false}) {
    SCOPED_TRACE(readOnly ? "read-only frame" : "folder named like a frame");
    TempDir dir;
    MakeOldFrames(dir);
    if (readOnly) {
      dir.Write("walk/02.bmp", {'r'});
      fs::permissions(dir.Root() / "walk/02.bmp", fs::perms::owner_read);
    } else {
      dir.MakeFolder("walk/02.bmp");
    }
    const auto before = Snapshot(dir);
    FileGroupWriter group;
    ASSERT_EQ(AddFrame(group, dir, 0, Bytes(10, 'n')), FileStatus::Ok);
    ASSERT_EQ(AddFrame(group, dir, 1, Bytes(10, 'n')), FileStatus::Ok);
    EXPECT_EQ(AddFrame(group, dir, 2, Bytes(10, 'n')), FileStatus::CannotWrite);
    EXPECT_EQ(AddFrame(group, dir, 3, Bytes(10, 'n')), FileStatus::CannotWrite);
    EXPECT_EQ(group.Commit(), FileStatus::CannotWrite);
    EXPECT_EQ(Snapshot(dir), before);
  }
}

// The rename of the first, a middle or the last file fails (its temporary
// file has vanished): every file moved in before it is put back.
TEST(FileGroupWriterTest, AFailedCommitPutsEveryReplacedFileBack) {
  for (const std::size_t failing : {0u, 1u, 2u}) {
    SCOPED_TRACE("rename " + std::to_string(failing) + " fails");
    TempDir dir;
    MakeOldFrames(dir);
    dir.Write("walk/02.bmp", {'o', 'l', 'd', '2'});
    const auto before = Snapshot(dir);
    FileGroupWriter group;
    std::vector<std::string> temporaries;
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(AddFrame(group, dir, i, Bytes(10, 'n')), FileStatus::Ok);
      for (const std::string& name : Temporaries(dir)) {
        if (std::find(temporaries.begin(), temporaries.end(), name) == temporaries.end()) {
          temporaries.push_back(name);
        }
      }
    }
    ASSERT_EQ(temporaries.size(), 3u);
    fs::remove(dir.Root() / temporaries[failing]);
    EXPECT_EQ(group.Commit(), FileStatus::CannotWrite);
    EXPECT_EQ(Snapshot(dir), before);
  }
}

// New files go in with the replaced ones, and go again when a later file
// fails to; more new files than the writer holds open at once are no
// different; a name something else took after its file was added is
// replaced as any other. Nothing of the writer's stays behind.
TEST(FileGroupWriterTest, NewFilesGoInAndOutWithTheGroup) {
  {
    SCOPED_TRACE("a later file fails");
    TempDir dir;
    MakeOldFrames(dir);
    FileGroupWriter group;
    ASSERT_EQ(AddFrame(group, dir, 2, Bytes(10, 'n')), FileStatus::Ok);
    ASSERT_EQ(AddFrame(group, dir, 0, Bytes(10, 'n')), FileStatus::Ok);
    // A folder that takes the second file's name meanwhile cannot be replaced.
    fs::remove(dir.Root() / "walk/00.bmp");
    dir.MakeFolder("walk/00.bmp");
    const auto before = SnapshotWithoutTemporaries(dir);
    EXPECT_EQ(group.Commit(), FileStatus::CannotWrite);
    EXPECT_EQ(Snapshot(dir), before);
  }
  {
    SCOPED_TRACE("many new files");
    TempDir dir;
    dir.MakeFolder("walk");
    FileGroupWriter group;
    std::vector<std::string> names = {"walk"};
    for (int i = 0; i < 20; ++i) {
      const std::string name = "walk/" + std::to_string(10 + i) + ".bmp";
      const Bytes bytes(5, static_cast<std::uint8_t>(i));
      const ByteView parts[] = {bytes};
      ASSERT_EQ(group.Add(dir.Path(name), parts), FileStatus::Ok);
      names.push_back(name);
    }
    EXPECT_EQ(SnapshotWithoutTemporaries(dir).size(), 1u);
    ASSERT_EQ(group.Commit(), FileStatus::Ok);
    EXPECT_EQ(dir.List(), names);
    EXPECT_EQ(dir.Read("walk/29.bmp"), Bytes(5, 19));
  }
  {
    SCOPED_TRACE("the name taken after the file was added");
    TempDir dir;
    FileGroupWriter group;
    const Bytes bytes(4, 'n');
    const ByteView parts[] = {bytes};
    ASSERT_EQ(group.Add(dir.Path("late.bmp"), parts), FileStatus::Ok);
    dir.Write("late.bmp", {'o'});
    ASSERT_EQ(group.Commit(), FileStatus::Ok);
    EXPECT_EQ(dir.Read("late.bmp"), Bytes(4, 'n'));
    EXPECT_EQ(dir.List(), std::vector<std::string>{"late.bmp"});
  }
}

// Files the group removes go only with a commit and after every written
// file is in place; one that cannot go (a folder) fails the whole group, and
// everything is put back.
TEST(FileGroupWriterTest, RemovedFilesGoOnlyWithTheCommit) {
  struct Case {
    const char* Name;
    bool Commits;
  };
  for (const Case& c : {Case{"committed", true}, Case{"a folder cannot go", false}}) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    MakeOldFrames(dir);
    dir.Write("walk/03.bmp", {'3'});
    if (!c.Commits) dir.MakeFolder("walk/04.bmp");
    const auto before = Snapshot(dir);
    FileGroupWriter group;
    ASSERT_EQ(AddFrame(group, dir, 0, Bytes(10, 'n')), FileStatus::Ok);
    group.Remove(dir.Path("walk/03.bmp"));
    group.Remove(dir.Path("walk/04.bmp"));
    group.Remove(dir.Path("walk/09.bmp"));  // nothing there: passed over
    ASSERT_EQ(AddFrame(group, dir, 2, Bytes(10, 'm')), FileStatus::Ok);
    EXPECT_EQ(SnapshotWithoutTemporaries(dir), before);
    if (!c.Commits) {
      EXPECT_EQ(group.Commit(), FileStatus::CannotWrite);
      EXPECT_EQ(Snapshot(dir), before);
      continue;
    }
    ASSERT_EQ(group.Commit(), FileStatus::Ok);
    EXPECT_EQ(dir.Read("walk/00.bmp"), Bytes(10, 'n'));
    EXPECT_EQ(dir.Read("walk/02.bmp"), Bytes(10, 'm'));
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"walk", "walk/00.bmp", "walk/01.bmp",
                                                    "walk/02.bmp", "walk/notes.txt"}));
  }
}

TEST(FileGroupWriterTest, TemporaryNamesAreShortSoALongestNameStillConverts) {
  TempDir dir;
  const std::string longName = std::string(246, 'n') + ".bmh";
  ASSERT_EQ(longName.size(), 250u);
  dir.Write(longName, {1});
  ASSERT_EQ(WriteFileAtomic(dir.Path(longName), Bytes{2}), FileStatus::Ok);
  EXPECT_EQ(dir.Read(longName), Bytes{2});
  const std::string longest = std::string(251, 'n') + ".bmp";
  const Bytes bytes = {3};
  const ByteView parts[] = {bytes};
  FileGroupWriter group;
  ASSERT_EQ(group.Add(dir.Path(longest), parts), FileStatus::Ok);
  ASSERT_EQ(group.Commit(), FileStatus::Ok);
  EXPECT_EQ(dir.Read(longest), Bytes{3});
  EXPECT_EQ(dir.List(), (std::vector<std::string>{longName, longest}));
}

#ifndef _WIN32
// Holds writes of this process below `bytes` per file, as a full disk would:
// writing beyond fails with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limited = old_;
    limited.rlim_cur = bytes;
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit old_{};
  void (*previous_)(int) = SIG_DFL;
};

#endif

// Frames bigger than a write chunk, so the failure comes in the middle of one.
constexpr std::size_t BigFrame = std::size_t{3} << 20;

TEST(FileGroupWriterTest, WritesBeyondTheFileSizeLimitFailAndChangeNothing) {
#ifdef _WIN32
  GTEST_SKIP() << "the per-process file size limit is POSIX only";
#else
  TempDir dir;
  MakeOldFrames(dir);
  const auto before = Snapshot(dir);
  {
    const FileSizeLimit limit(std::size_t{1} << 20);
    FileGroupWriter group;
    ASSERT_EQ(AddFrame(group, dir, 0, Bytes(1000, 'n')), FileStatus::Ok);
    EXPECT_EQ(AddFrame(group, dir, 1, Bytes(BigFrame, 'n')), FileStatus::CannotWrite);
    EXPECT_EQ(group.Commit(), FileStatus::CannotWrite);
    EXPECT_EQ(WriteFileAtomic(dir.Path("walk/00.bmp"), Bytes(BigFrame, 'n')),
              FileStatus::CannotWrite);
  }
  EXPECT_EQ(Snapshot(dir), before);
#endif
}

TEST(FileGroupWriterTest, AFullDiskFailsTheGroupAndChangesNothing) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a 1 MiB tmpfs, which only Linux mounts";
#else
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root to mount a 1 MiB tmpfs; the file size limit test forces the "
                    "same write failure without it";
  }
  TempDir dir;
  dir.MakeFolder("walk");
  const testing::SmallTmpfs disk(dir.Path("walk"));
  if (!disk.Mounted()) {
    GTEST_SKIP() << "cannot mount a 1 MiB tmpfs here (" << disk.Error()
                 << "); the file size limit test forces the same write failure";
  }
  const Bytes old(300 << 10, 'o');
  dir.Write("walk/00.bmp", old);
  dir.Write("walk/01.bmp", old);
  const auto before = Snapshot(dir);
  const std::optional<std::uint64_t> space = FreeSpace(dir.Path("walk"));
  ASSERT_TRUE(space);
  EXPECT_LE(*space, std::uint64_t{1} << 20);
  {
    FileGroupWriter group;
    ASSERT_EQ(AddFrame(group, dir, 0, Bytes(300 << 10, 'n')), FileStatus::Ok);
    EXPECT_EQ(AddFrame(group, dir, 1, Bytes(300 << 10, 'n')), FileStatus::CannotWrite);
    EXPECT_EQ(group.Commit(), FileStatus::CannotWrite);
    EXPECT_EQ(WriteFileAtomic(dir.Path("walk/00.bmp"), Bytes(BigFrame, 'n')),
              FileStatus::CannotWrite);
  }
  EXPECT_EQ(Snapshot(dir), before);
  EXPECT_EQ(FreeSpace(dir.Path("walk")), space);
#endif
}

}  // namespace
}  // namespace tavrel
