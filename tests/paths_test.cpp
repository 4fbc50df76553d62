/*
 * Checks how paths are split, joined and trimmed under Windows and POSIX rules, and how text is
 * tested and shown as UTF-8. The style is an argument of the path functions, so both sets of rules
 * run on whichever platform the tests are built for. Tables of cases feed the parameterised tests,
 * each row holding a style, an input and the expected text, while the plain tests chain or compare
 * a few calls directly. Japanese names appear throughout to show that splitting on bytes leaves
 * characters whole.
 */
#include "base/paths.h"

#include <gtest/gtest.h>

#include "base/utf8.h"

namespace tavrel {
namespace {

// One row for the suites whose function takes a path and a style. The expected value is text, so
// the suite with a boolean result spells it "yes" or "no".
struct PathCase {
  PathStyle Style;
  const char* Path;
  const char* Expected;
};

const char* StyleName(PathStyle style) { return style == PathStyle::Windows ? "Windows" : "POSIX"; }

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PathCase; without it a failed case would be printed as raw bytes.
void PrintTo(const PathCase& c, std::ostream* os) {
  *os << StyleName(c.Style) << " \"" << c.Path << "\" -> \"" << c.Expected << "\"";
}

class ExtensionTest : public ::testing::TestWithParam<PathCase> {};
TEST_P(ExtensionTest, TakesTheLastDotBehindTheLastDelimiter) {
  EXPECT_EQ(Extension(GetParam().Path, GetParam().Style), GetParam().Expected);
}
// A dot counts when it follows the last delimiter: in "C:\\a.d\\b" a backslash comes after it, so
// the result is empty. A name that starts with its one dot, such as ".bmh", is all extension.
// Under POSIX the backslash in "/a\\b.x/c" is an ordinary character and the last slash decides.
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
// The separator before the name goes unless that would change the meaning: "C:\\x.bmp" gives
// "C:\\", since "C:" alone is the drive's current folder. A doubled separator stays whole, so
// "a//b" gives "a//", and a bare name gives an empty folder part. POSIX rules find no delimiter in
// "C:\\a\\b.bmp", hence the empty result.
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
// The drive's colon delimits under Windows rules, so "C:b.til" gives "b.til", while POSIX rules
// return "C:\\a.bmp" whole. A path ending in a separator has an empty name.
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
  // Carries its own dot; an empty one asks for the extension to be removed.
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
// A dot in a folder name is left alone: "C:\\a.d\\b" gets ".bmh" appended, and "/p.q/walk" with an
// empty extension stays as it is. Removing ".til" from "C:\\anim\\walk.til" leaves a path that can
// serve as a folder.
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
  // These are the ASCII neighbours of A to Z and a to z, so a range test off by one would turn "@"
  // into "`" or "[" into "{".
  EXPECT_EQ(AsciiLower("@[`{"), "@[`{");
}

// In UTF-8 no byte of 表, ソ or 能 is a separator, so the Windows rules never
// split inside them (in the old double-byte code page their second byte was "\").
TEST(PathsTest, JapaneseNamesAreNeverCutInside) {
  const std::string path = "D:\\素材\\表ソ能\\00.bmp";
  EXPECT_EQ(DirectoryPart(path, PathStyle::Windows), "D:\\素材\\表ソ能");
  // The folder part has no dot behind its last separator, so the extension is appended and names a
  // file beside the folder, not inside it.
  EXPECT_EQ(ChangeExtension(DirectoryPart(path, PathStyle::Windows), ".til", PathStyle::Windows),
            "D:\\素材\\表ソ能.til");
  EXPECT_EQ(JoinPath("D:\\表", "00.bmp", PathStyle::Windows), "D:\\表\\00.bmp");
  EXPECT_EQ(JoinPath("/x/表", "00.bmp", PathStyle::Posix), "/x/表/00.bmp");
}

// The working folder is an empty folder part, and a root already ends in its
// separator: neither may turn a frame into "/00.bmp" or "C:\\\\00.bmp".
TEST(JoinPathTest, TakesTheNameAloneInTheWorkingFolderAndNoSecondSeparatorAfterARoot) {
  EXPECT_EQ(JoinPath("", "00.bmp", PathStyle::Posix), "00.bmp");
  EXPECT_EQ(JoinPath("", "00.bmp", PathStyle::Windows), "00.bmp");
  EXPECT_EQ(JoinPath("/", "00.bmp", PathStyle::Posix), "/00.bmp");
  EXPECT_EQ(JoinPath("C:\\", "00.bmp", PathStyle::Windows), "C:\\00.bmp");
  // A separator after the bare drive would move the file from the drive's current folder to its
  // root.
  EXPECT_EQ(JoinPath("C:", "00.bmp", PathStyle::Windows), "C:00.bmp");
  EXPECT_EQ(JoinPath(".", "00.bmp", PathStyle::Posix), "./00.bmp");
}

class TrailingSeparatorsTest : public ::testing::TestWithParam<PathCase> {};
TEST_P(TrailingSeparatorsTest, AreDroppedWithDotComponentsButNeverARoot) {
  EXPECT_EQ(WithoutTrailingSeparators(GetParam().Path, GetParam().Style), GetParam().Expected);
}
// Separators and "." components come off the end repeatedly: "/a/walk/././/" shrinks to "/a/walk".
// A ".." stays, since dropping it would name another folder, and "//" keeps one slash rather than
// becoming an empty path. Windows rules accept both slashes as separators; under POSIX the
// backslash in "walk\\" belongs to the name.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrailingSeparatorsTest,
    ::testing::Values(
        PathCase{PathStyle::Posix, "walk/", "walk"}, PathCase{PathStyle::Posix, "walk//", "walk"},
        PathCase{PathStyle::Posix, "walk/.", "walk"},
        PathCase{PathStyle::Posix, "/a/walk/././/", "/a/walk"},
        PathCase{PathStyle::Posix, "walk/00.bmp/", "walk/00.bmp"},
        PathCase{PathStyle::Posix, "walk/..", "walk/.."}, PathCase{PathStyle::Posix, "./", "."},
        PathCase{PathStyle::Posix, ".", "."}, PathCase{PathStyle::Posix, "/", "/"},
        PathCase{PathStyle::Posix, "/.", "/"}, PathCase{PathStyle::Posix, "//", "/"},
        PathCase{PathStyle::Posix, "", ""}, PathCase{PathStyle::Posix, "walk\\", "walk\\"},
        PathCase{PathStyle::Windows, "C:\\anim\\walk\\", "C:\\anim\\walk"},
        PathCase{PathStyle::Windows, "walk/", "walk"},
        PathCase{PathStyle::Windows, "walk\\.\\", "walk"},
        PathCase{PathStyle::Windows, "C:\\", "C:\\"}, PathCase{PathStyle::Windows, "C:\\.", "C:\\"},
        PathCase{PathStyle::Windows, "\\", "\\"},
        PathCase{PathStyle::Windows, "D:\\表ソ\\", "D:\\表ソ"}));

class FolderNameLeftOutTest : public ::testing::TestWithParam<PathCase> {};
TEST_P(FolderNameLeftOutTest, WhenEmptyOrEndingInADotComponent) {
  // Going through string_view compares characters; two plain char pointers would compare
  // addresses.
  EXPECT_EQ(LeavesFolderNameOut(GetParam().Path, GetParam().Style),
            std::string_view(GetParam().Expected) == "yes");
}
// The last component decides: "a/.walk" merely starts with a dot and is a real name, while "C:.."
// has its ".." right behind the drive's colon.
INSTANTIATE_TEST_SUITE_P(Cases, FolderNameLeftOutTest,
                         ::testing::Values(PathCase{PathStyle::Posix, "", "yes"},
                                           PathCase{PathStyle::Posix, ".", "yes"},
                                           PathCase{PathStyle::Posix, "..", "yes"},
                                           PathCase{PathStyle::Posix, "a/..", "yes"},
                                           PathCase{PathStyle::Posix, "a/.", "yes"},
                                           PathCase{PathStyle::Posix, "walk", "no"},
                                           PathCase{PathStyle::Posix, "a/.walk", "no"},
                                           PathCase{PathStyle::Posix, "/", "no"},
                                           PathCase{PathStyle::Windows, "C:\\a\\..", "yes"},
                                           PathCase{PathStyle::Windows, "C:..", "yes"},
                                           PathCase{PathStyle::Windows, "C:\\walk", "no"}));

// Well-formed UTF-8 passes; what a message cannot show becomes U+FFFD, an
// encoded surrogate once for all its three bytes.
TEST(Utf8Test, TellsWellFormedTextAndShowsTheRestAsReplacementCharacters) {
  struct Case {
    std::string Text;
    bool Valid;
    std::string Shown;
  };
  // Apart from surrogates, each malformed byte in these cases gets its own replacement: C0 AF
  // gives two and F4 90 80 80 gives four. ED 9F BF is valid, so a check that refused every
  // sequence led by ED would fail here.
  for (const Case& c : std::vector<Case>{
           {"walk/00.bmp", true, "walk/00.bmp"},
           {"D:\\表ソ能\\😀.bmp", true, "D:\\表ソ能\\😀.bmp"},
           {"a\xED\xA0\x80.bmp", false, "a\uFFFD.bmp"},              // unpaired high surrogate
           {"a\xED\xBF\xBF", false, "a\uFFFD"},                      // unpaired low surrogate
           {"\xED\x9F\xBF", true, "\xED\x9F\xBF"},                   // U+D7FF, just below them
           {"\xC0\xAF", false, "\uFFFD\uFFFD"},                      // overlong "/"
           {"\xE3\x82", false, "\uFFFD\uFFFD"},                      // cut short
           {"\xF4\x90\x80\x80", false, "\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
           {"\xFF", false, "\uFFFD"},
       }) {
    EXPECT_EQ(IsUtf8(c.Text), c.Valid) << c.Text;
    EXPECT_EQ(ShownAsUtf8(c.Text), c.Shown) << c.Text;
  }
}

}  // namespace
}  // namespace tavrel
