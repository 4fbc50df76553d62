#include "paths.h"

#include <gtest/gtest.h>

namespace tavrel {
namespace {

struct PathCase {
  PathStyle Style;
  const char* Path;
  const char* Expected;
};

const char* StyleName(PathStyle style) { return style == PathStyle::Windows ? "Windows" : "POSIX"; }

void PrintTo(const PathCase& c, std::ostream* os) {
  *os << StyleName(c.Style) << " \"" << c.Path << "\" -> \"" << c.Expected << "\"";
}

class ExtensionTest : public ::testing::TestWithParam<PathCase> {};
TEST_P(ExtensionTest, TakesTheLastDotBehindTheLastDelimiter) {
  EXPECT_EQ(Extension(GetParam().Path, GetParam().Style), GetParam().Expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, ExtensionTest,
                         ::testing::Values(PathCase{PathStyle::Windows, "C:\\a\\b.bmp", ".bmp"},
                                           PathCase{PathStyle::Windows, "C:\\a.d\\b", ""},
                                           PathCase{PathStyle::Windows, "C:b.BMP", ".BMP"},
                                           PathCase{PathStyle::Windows, "C:.x\\", ""},
                                           PathCase{PathStyle::Windows, "a.tar.til", ".til"},
                                           PathCase{PathStyle::Windows, "C:\\表\\ソ.bmp", ".bmp"},
                                           PathCase{PathStyle::Windows, "C:\\能.d\\表", ""},
                                           PathCase{PathStyle::Windows, "C:\\a\\.bmh", ".bmh"},
                                           PathCase{PathStyle::Windows, "noext", ""},
                                           PathCase{PathStyle::Posix, "/a/b.bmp", ".bmp"},
                                           PathCase{PathStyle::Posix, "/a.d/b", ""},
                                           PathCase{PathStyle::Posix, "/a\\b.x/c", ""},
                                           PathCase{PathStyle::Posix, "c:b.bmp", ".bmp"}));

class DirectoryPartTest : public ::testing::TestWithParam<PathCase> {};
TEST_P(DirectoryPartTest, DropsTheFinalSeparatorExceptAtARoot) {
  EXPECT_EQ(DirectoryPart(GetParam().Path, GetParam().Style), GetParam().Expected);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectoryPartTest,
    ::testing::Values(
        PathCase{PathStyle::Windows, "C:\\a\\b.bmp", "C:\\a"},
        PathCase{PathStyle::Windows, "C:\\x.bmp", "C:\\"},
        PathCase{PathStyle::Windows, "b:\\temp", "b:\\"},
        PathCase{PathStyle::Windows, "C:x.bmp", "C:"},
        PathCase{PathStyle::Windows, "\\x.bmp", "\\"},
        PathCase{PathStyle::Windows, "\\\\srv\\share\\x.bmp", "\\\\srv\\share"},
        PathCase{PathStyle::Windows, "a\\\\b", "a\\\\"}, PathCase{PathStyle::Windows, "x.bmp", ""},
        PathCase{PathStyle::Windows, "C:\\表\\ソ\\能.bmp", "C:\\表\\ソ"},
        PathCase{PathStyle::Windows, "C:\\ソ", "C:\\"},
        PathCase{PathStyle::Posix, "/a/b.bmp", "/a"}, PathCase{PathStyle::Posix, "/x.bmp", "/"},
        PathCase{PathStyle::Posix, "a//b", "a//"}, PathCase{PathStyle::Posix, "x.bmp", ""},
        PathCase{PathStyle::Posix, "C:\\a\\b.bmp", ""}));

class FileNamePartTest : public ::testing::TestWithParam<PathCase> {};
TEST_P(FileNamePartTest, TakesWhatFollowsTheLastDelimiter) {
  EXPECT_EQ(FileNamePart(GetParam().Path, GetParam().Style), GetParam().Expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, FileNamePartTest,
                         ::testing::Values(PathCase{PathStyle::Windows, "C:\\a\\b.til", "b.til"},
                                           PathCase{PathStyle::Windows, "C:b.til", "b.til"},
                                           PathCase{PathStyle::Windows, "C:\\表\\ソ.bmh", "ソ.bmh"},
                                           PathCase{PathStyle::Windows, "a\\", ""},
                                           PathCase{PathStyle::Posix, "/a/b.bmp", "b.bmp"},
                                           PathCase{PathStyle::Posix, "C:\\a.bmp", "C:\\a.bmp"},
                                           PathCase{PathStyle::Posix, "b.bmp", "b.bmp"}));

struct ChangeCase {
  PathStyle Style;
  const char* Path;
  const char* NewExtension;
  const char* Expected;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
  *os << StyleName(c.Style) << " \"" << c.Path << "\" + \"" << c.NewExtension << "\" -> \""
      << c.Expected << "\"";
}

class ChangeExtensionTest : public ::testing::TestWithParam<ChangeCase> {};
TEST_P(ChangeExtensionTest, ReplacesAppendsOrRemoves) {
  const ChangeCase& c = GetParam();
  EXPECT_EQ(ChangeExtension(c.Path, c.NewExtension, c.Style), c.Expected);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeExtensionTest,
    ::testing::Values(ChangeCase{PathStyle::Windows, "C:\\a\\b.BMP", ".bmh", "C:\\a\\b.bmh"},
                      ChangeCase{PathStyle::Windows, "C:\\a.d\\b", ".bmh", "C:\\a.d\\b.bmh"},
                      ChangeCase{PathStyle::Windows, "C:\\anim\\walk.til", "", "C:\\anim\\walk"},
                      ChangeCase{PathStyle::Windows, "C:\\表\\ソ.bmh", ".bmp", "C:\\表\\ソ.bmp"},
                      ChangeCase{PathStyle::Posix, "/p/PIC.BMH", ".bmp", "/p/PIC.bmp"},
                      ChangeCase{PathStyle::Posix, "/p.q/walk", "", "/p.q/walk"}));

TEST(AsciiLowerTest, ChangesOnlyAsciiCapitals) {
  EXPECT_EQ(AsciiLower(".BMP"), ".bmp");
  EXPECT_EQ(AsciiLower("ÀÉ表ソ能.TiL"), "ÀÉ表ソ能.til");
  EXPECT_EQ(AsciiLower("@[`{"), "@[`{");
}

// In UTF-8 no byte of 表, ソ or 能 is a separator, so the Windows rules never
// split inside them (in the old double-byte code page their second byte was "\").
TEST(PathsTest, JapaneseNamesAreNeverCutInside) {
  const std::string path = "D:\\素材\\表ソ能\\00.bmp";
  EXPECT_EQ(DirectoryPart(path, PathStyle::Windows), "D:\\素材\\表ソ能");
  EXPECT_EQ(ChangeExtension(DirectoryPart(path, PathStyle::Windows), ".til", PathStyle::Windows),
            "D:\\素材\\表ソ能.til");
  EXPECT_EQ(JoinPath("D:\\表", "00.bmp", PathStyle::Windows), "D:\\表\\00.bmp");
  EXPECT_EQ(JoinPath("/x/表", "00.bmp", PathStyle::Posix), "/x/表/00.bmp");
}

}  // namespace
}  // namespace tavrel
