// tavrel-cli run as a program on either system, without a shell between:
// names in any script, both separators, atomic replacement; on Windows also
// under each kind of ANSI code page.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "base/utf8.h"
#include "bmp_fixture.h"
#include "cli/cli_ui.h"
#include "cli/platform.h"
#include "io/files.h"
#include "run_process.h"
#include "temp_dir.h"

#ifdef _WIN32
// clang-format off
#include <windows.h>
// clang-format on

#include "windows_text/wide_text.h"
#endif

namespace tavrel::cli {
namespace {
using testing::TempDir;

#ifdef _WIN32
// The suite runs once per ANSI code page; a run that did not get the code
// page it was set up for would prove nothing about it.
TEST(CodePageTest, TheRunHasTheCodePageItWasSetUpFor) {
  const char* locale = std::getenv("LC_ALL");
  ASSERT_NE(locale, nullptr) << "LC_ALL is not set";
  EXPECT_EQ(GetACP(), std::string_view(locale).starts_with("ja_JP") ? 932u : 1252u) << locale;
}
#endif

#ifdef _WIN32
// Names come from Windows as UTF-16; one with an unpaired surrogate must not
// become a U+FFFD that names another file.
TEST(NarrowNameTest, KeepsEveryNameAndEncodesAnUnpairedSurrogateByItself) {
  EXPECT_EQ(win32::NarrowName(L"C:\\表\\a.bmp"), "C:\\表\\a.bmp");
  EXPECT_EQ(win32::NarrowName(L"\xD83D\xDE00.bmp"), "\xF0\x9F\x98\x80.bmp");  // a pair
  EXPECT_EQ(win32::NarrowName(L"a\xD800.bmp"), "a\xED\xA0\x80.bmp");
  EXPECT_EQ(win32::NarrowName(L"a\xDC00\xD800"), "a\xED\xB0\x80\xED\xA0\x80");
  EXPECT_FALSE(IsUtf8(win32::NarrowName(L"a\xD800.bmp")));
}

// Ctrl+Break stops the batch as Ctrl+C does; closing the console abandons the
// running write at once, removing its temporary file, and waits only until
// the batch has ended.
TEST(ConsoleEventsTest, BreakStopsTheBatchAndClosingAbandonsTheRunningWrite) {
  InstallInterruptHandler();
  ASSERT_FALSE(Interrupted());
  EXPECT_TRUE(HandleConsoleEvent(CTRL_BREAK_EVENT));
  EXPECT_TRUE(Interrupted());
  TempDir dir;
  const Bytes bytes = {1, 2, 3};
  EXPECT_EQ(WriteFileAtomic(dir.Path("before.bmh"), bytes), FileStatus::Ok);
  EXPECT_FALSE(HandleConsoleEvent(CTRL_C_EVENT));  // left to the runtime's SIGINT

  BatchEnded();
  EXPECT_TRUE(HandleConsoleEvent(CTRL_CLOSE_EVENT));
  EXPECT_EQ(WriteFileAtomic(dir.Path("after.bmh"), bytes), FileStatus::CannotWrite);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"before.bmh"});
}
#endif

std::string Summary(const std::string& counts) { return "tavrel-cli: " + counts + "\n"; }

// End-to-end runs of the real binary.
class CliRunTest : public ::testing::Test {
 protected:
  using Run = testing::ProcessRun;

  Run Cli(const std::vector<std::string>& args, const std::string& workingFolder = ".") {
    return testing::RunProcess(TAVREL_CLI_PATH, args, workingFolder, scratch.Path());
  }

  TempDir dir;
  TempDir scratch;
};

#ifdef _WIN32
// On Linux these run in cli_test with the shell; here without one.
// Answers typed on the terminal, fed through a file.
TEST(CliUiTest, AsksOnTheTerminalAndTakesOnlyYes) {
  struct Case {
    const char* Typed;
    bool Expected;
  };
  TempDir dir;
  for (const Case c : {Case{"y\n", true}, Case{"yes\n", true}, Case{"はい\n", true},
                       Case{"n\n", false}, Case{"\n", false}, Case{"", false}}) {
    const std::string typed = c.Typed;
    dir.Write("typed", Bytes(typed.begin(), typed.end()));
    std::FILE* in = std::fopen(dir.Path("typed").c_str(), "rb");
    std::FILE* err = std::fopen(dir.Path("err").c_str(), "wb");
    ASSERT_TRUE(in && err);
    CommandLine line;
    CliUi ui(line, /*interactive=*/true, in, stdout, err);
    EXPECT_EQ(ui.AskOverwrite("/x.bmh\nは存在します。上書きしますか", QuestionKind::Information),
              c.Expected)
        << c.Typed;
    std::fclose(err);
    std::fclose(in);
    const Bytes shown = dir.Read("err");
    EXPECT_EQ(
        std::string(shown.begin(), shown.end()),
        "/x.bmh\nは存在します。上書きしますか [y/N] " + std::string(typed.empty() ? "\n" : ""));
  }
}

TEST_F(CliRunTest, ConvertsAndPrintsTheCompletionOnStandardOutput) {
  dir.Write("a.bmp", testing::MakeBmp8(5, 3, {1, 2, 3}));
  const Run run = Cli({dir.Path("a.bmp")});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "終了しました\n");
  EXPECT_EQ(run.Err, Summary("1 converted, 0 declined, 0 refused, 0 skipped (0 missing, 0 "
                             "duplicate, 0 without 00.bmp)"));
  EXPECT_TRUE(dir.Exists("a.bmh"));
}

TEST_F(CliRunTest, WithoutATerminalAnExistingOutputIsKept) {
  dir.Write("a.bmp", testing::MakeBmp8(5, 3, {1, 2, 3}));
  dir.Write("a.bmh", {1});
  Run run = Cli({dir.Path("a.bmp")});
  EXPECT_EQ(run.Status, 0);
  EXPECT_NE(run.Err.find(dir.Path("a.bmh") + "\nは存在します。上書きしますか: no"),
            std::string::npos)
      << run.Err;
  EXPECT_EQ(dir.Read("a.bmh"), Bytes{1});

  run = Cli({"-y", dir.Path("a.bmp")});
  EXPECT_EQ(run.Status, 0);
  EXPECT_GT(dir.Read("a.bmh").size(), 1u);
}

TEST_F(CliRunTest, RefusalsAndSkipsAreReportedOnStandardError) {
  dir.Write("notes.txt", {1});
  const Run run = Cli({dir.Path("missing.bmp"), dir.Path("notes.txt")});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Out, "終了しました\n");
  EXPECT_EQ(run.Err, "tavrel-cli: warning: skipped " + dir.Path("missing.bmp") +
                         " (no such file)\n" + dir.Path("notes.txt") +
                         "\nは画像ファイルではありません\n" +
                         Summary("0 converted, 0 declined, 1 refused, 1 skipped (1 missing, 0 "
                                 "duplicate, 0 without 00.bmp)"));
}

TEST_F(CliRunTest, RelativePathsAreTakenFromTheWorkingFolder) {
  dir.MakeFolder("walk");
  dir.Write("walk/00.bmp", testing::MakeBmp8(4, 4, {1, 2, 3}));
  dir.Write("walk/01.bmp", testing::MakeBmp8(4, 4, {0, 0, 5}));
  Run run = Cli({"--til", "01.bmp"}, dir.Path("walk"));
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(dir.Exists("walk.til"));
  run = Cli({"walk/00.bmp"}, dir.Path());
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(dir.Exists("walk/00.bmh"));
}

TEST_F(CliRunTest, UsageErrorsExitWithTwo) {
  EXPECT_EQ(Cli({}).Status, 2);
  EXPECT_EQ(Cli({"--what", dir.Path("a.bmp")}).Status, 2);
  const Run help = Cli({"--help"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Out.find("Usage: tavrel-cli"), std::string::npos);
}

#endif

// Names no ANSI code page holds in full, given with "/" as people type them
// on any system: a BMP file of a frame folder stands for its first frame.
TEST_F(CliRunTest, JapaneseNamesAndForwardSlashesReachTheirFiles) {
  dir.MakeFolder("歩く");
  dir.Write("歩く/00.bmp", testing::MakeBmp8(4, 4, {1, 2, 3}));
  dir.Write("歩く/01.bmp", testing::MakeBmp8(4, 4, {0, 0, 5}));
  dir.Write("表ソ能.bmp", testing::MakeBmp8(5, 3, {1, 2, 3}));
  const std::string root = dir.Path();
  Run run = Cli({"--til", root + "/歩く/01.bmp"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  run = Cli({root + "/表ソ能.bmp", root + "/なし.bmp"});
  EXPECT_EQ(run.Status, 1) << run.Err;  // a named path is missing
  EXPECT_EQ(run.Err, "tavrel-cli: warning: skipped " + dir.Path("なし.bmp") + " (no such file)\n" +
                         Summary("1 converted, 0 declined, 0 refused, 1 skipped (1 missing, 0 "
                                 "duplicate, 0 without 00.bmp)"));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"歩く", "歩く.til", "歩く/00.bmp", "歩く/01.bmp",
                                                  "表ソ能.bmh", "表ソ能.bmp"}));
}

// A replaced output is the new file whole, with nothing left beside it; a
// read-only output stays as it was and the run says so.
TEST_F(CliRunTest, OutputsAreReplacedWholeAndReadOnlyOnesKept) {
  dir.Write("a.bmp", testing::MakeBmp8(5, 3, {1, 2, 3}));
  ASSERT_EQ(Cli({dir.Path("a.bmp")}).Status, 0);
  const Bytes fresh = dir.Read("a.bmh");
  dir.Write("a.bmh", {1});
  Run run = Cli({"-y", dir.Path("a.bmp")});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(dir.Read("a.bmh"), fresh);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.bmh", "a.bmp"}));

  dir.Write("a.bmh", {2});
  std::filesystem::permissions(dir.Root() / "a.bmh", std::filesystem::perms::owner_read);
  run = Cli({"-y", dir.Path("a.bmp")});
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find(dir.Path("a.bmh") + "\nを書き込めません"), std::string::npos) << run.Err;
  EXPECT_EQ(dir.Read("a.bmh"), Bytes{2});
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.bmh", "a.bmp"}));
}

}  // namespace
}  // namespace tavrel::cli
