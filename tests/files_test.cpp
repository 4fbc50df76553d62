#include "files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "paths.h"
#include "temp_dir.h"

namespace tavrel {
namespace {
namespace fs = std::filesystem;
using testing::TempDir;

TEST(FilesTest, ExistsIsTrueOnlyForFilesAndDirectoryOnlyForFolders) {
  TempDir dir;
  dir.Write("表ソ能.bmp", {1});
  dir.MakeFolder("folder.bmp");
  EXPECT_TRUE(FileExists(dir.Path("表ソ能.bmp")));
  EXPECT_FALSE(IsDirectory(dir.Path("表ソ能.bmp")));
  EXPECT_FALSE(FileExists(dir.Path("folder.bmp")));
  EXPECT_TRUE(IsDirectory(dir.Path("folder.bmp")));
  EXPECT_FALSE(FileExists(dir.Path("absent")));
  EXPECT_FALSE(IsDirectory(dir.Path("absent")));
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

TEST(FilesTest, CreateFolderAcceptsAnExistingFolderButNotAFile) {
  TempDir dir;
  EXPECT_TRUE(CreateFolder(dir.Path("new")));
  EXPECT_TRUE(CreateFolder(dir.Path("new")));
  dir.Write("file", {1});
  EXPECT_FALSE(CreateFolder(dir.Path("file")));
}

}  // namespace
}  // namespace tavrel
