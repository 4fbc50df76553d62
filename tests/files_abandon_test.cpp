/*
 * Checks that once AbandonWrites is called, groups already under way and new single-file writes
 * alike fail with CannotWrite and leave the folder unchanged.
 */
#include <gtest/gtest.h>

#include "folder_snapshot.h"
#include "io/files.h"
#include "temp_dir.h"

namespace tavrel {
namespace {
using testing::TempDir;

// Alone in its binary: abandoned writes stay abandoned for the whole process.
TEST(AbandonWritesTest, EveryWriteAfterwardsFailsAndChangesNothing) {
  TempDir dir;
  dir.Write("00.bmp", {'o'});
  dir.Write("01.bmp", {'o'});
  const auto before = Snapshot(dir);
  const Bytes bytes = {'n'};
  const ByteView parts[] = {bytes};
  // Two groups are opened beforehand: one is stopped between two Adds, the other with all its
  // files added and only Commit left.
  FileGroupWriter adding;
  FileGroupWriter committing;
  ASSERT_EQ(adding.Add(dir.Path("00.bmp"), parts), FileStatus::Ok);
  ASSERT_EQ(committing.Add(dir.Path("00.bmp"), parts), FileStatus::Ok);
  ASSERT_EQ(committing.Add(dir.Path("01.bmp"), parts), FileStatus::Ok);

  AbandonWrites();
  EXPECT_EQ(adding.Add(dir.Path("01.bmp"), parts), FileStatus::CannotWrite);
  EXPECT_EQ(adding.Commit(), FileStatus::CannotWrite);
  EXPECT_EQ(committing.Commit(), FileStatus::CannotWrite);
  EXPECT_EQ(WriteFileAtomic(dir.Path("00.bmp"), bytes), FileStatus::CannotWrite);
  EXPECT_EQ(WriteFileAtomic(dir.Path("new.bmh"), bytes), FileStatus::CannotWrite);
  // Both writers are still alive here, so the match does not depend on their destructors tidying
  // up.
  EXPECT_EQ(Snapshot(dir), before);
}

}  // namespace
}  // namespace tavrel
