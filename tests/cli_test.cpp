#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "bmp_fixture.h"
#include "cli_options.h"
#include "cli_ui.h"
#include "temp_dir.h"

namespace tavrel::cli {
namespace {
using testing::TempDir;

TEST(ParseCommandLineTest, ReadsOptionsAndPathsInOrder) {
  std::string error;
  const auto line = ParseCommandLine({"--til", "b", "--no-compress", "--fixed", "-y", "--", "--a", "-"},
                                     error);
  ASSERT_TRUE(line) << error;
  EXPECT_FALSE(line->Options.ToBmh);
  EXPECT_FALSE(line->Options.Compress);
  EXPECT_TRUE(line->Options.FixedFrame);
  EXPECT_EQ(line->Overwrite, Answer::Yes);
  EXPECT_EQ(line->Paths, (std::vector<std::string>{"b", "--a", "-"}));

  const auto defaults = ParseCommandLine({"x.bmp"}, error);
  ASSERT_TRUE(defaults);
  EXPECT_TRUE(defaults->Options.ToBmh);
  EXPECT_TRUE(defaults->Options.Compress);
  EXPECT_FALSE(defaults->Options.FixedFrame);
  EXPECT_EQ(defaults->Overwrite, Answer::Ask);
}

TEST(ParseCommandLineTest, RefusesUsageErrors) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {}, {"--til"}, {"--bogus", "a.bmp"}, {"-y", "-n", "a.bmp"}, {"--no", "--yes", "a"}}) {
    std::string error;
    EXPECT_FALSE(ParseCommandLine(args, error));
    EXPECT_FALSE(error.empty());
  }
}

// Answers typed on the terminal, fed through a memory stream.
TEST(CliUiTest, AsksOnTheTerminalAndTakesOnlyYes) {
  struct Case {
    const char* Typed;
    bool Expected;
  };
  for (const Case c : {Case{"y\n", true}, Case{"yes\n", true}, Case{"はい\n", true},
                       Case{"n\n", false}, Case{"\n", false}, Case{"", false}}) {
    std::string typed = c.Typed;
    std::FILE* in = typed.empty() ? std::fopen("/dev/null", "r")
                                  : fmemopen(typed.data(), typed.size(), "r");
    char* errText = nullptr;
    std::size_t errSize = 0;
    std::FILE* err = open_memstream(&errText, &errSize);
    CommandLine line;
    CliUi ui(line, /*interactive=*/true, in, stdout, err);
    EXPECT_EQ(ui.AskOverwrite("/x.bmh\nは存在します。上書きしますか", QuestionKind::Information),
              c.Expected)
        << c.Typed;
    std::fclose(err);
    EXPECT_EQ(std::string(errText), "/x.bmh\nは存在します。上書きしますか [y/N] " +
                                        std::string(typed.empty() ? "\n" : ""));
    std::free(errText);
    std::fclose(in);
  }
}

// End-to-end runs of the real binary.
class CliRunTest : public ::testing::Test {
 protected:
  struct Run {
    int Status;
    std::string Out;
    std::string Err;
  };

  Run Cli(const std::string& args, const std::string& workingFolder = ".") {
    const std::string out = dir.Path("stdout.txt");
    const std::string err = dir.Path("stderr.txt");
    const std::string command = "cd '" + workingFolder + "' && '" + TAVREL_CLI_PATH + "' " + args +
                                " </dev/null >'" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    Run run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
    std::remove(out.c_str());
    std::remove(err.c_str());
    return run;
  }

  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string Q(const std::string& relative) { return "'" + dir.Path(relative) + "'"; }

  TempDir dir;
};

TEST_F(CliRunTest, ConvertsAndPrintsTheCompletionOnStandardOutput) {
  dir.Write("a.bmp", testing::MakeBmp8(5, 3, {1, 2, 3}));
  const Run run = Cli(Q("a.bmp"));
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "終了しました\n");
  EXPECT_EQ(run.Err, "");
  EXPECT_TRUE(dir.Exists("a.bmh"));
}

TEST_F(CliRunTest, WithoutATerminalAnExistingOutputIsKept) {
  dir.Write("a.bmp", testing::MakeBmp8(5, 3, {1, 2, 3}));
  dir.Write("a.bmh", {1});
  Run run = Cli(Q("a.bmp"));
  EXPECT_EQ(run.Status, 0);
  EXPECT_NE(run.Err.find(dir.Path("a.bmh") + "\nは存在します。上書きしますか: no"), std::string::npos)
      << run.Err;
  EXPECT_EQ(dir.Read("a.bmh"), Bytes{1});

  run = Cli("-y " + Q("a.bmp"));
  EXPECT_EQ(run.Status, 0);
  EXPECT_GT(dir.Read("a.bmh").size(), 1u);
}

TEST_F(CliRunTest, RefusalsAndSkipsAreReportedOnStandardError) {
  dir.Write("notes.txt", {1});
  const Run run = Cli(Q("missing.bmp") + " " + Q("notes.txt"));
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Out, "終了しました\n");
  EXPECT_EQ(run.Err, "tavrel-cli: warning: skipped " + dir.Path("missing.bmp") + " (no such file)\n" +
                         dir.Path("notes.txt") + "\nは画像ファイルではありません\n");
}

TEST_F(CliRunTest, RelativePathsAreTakenFromTheWorkingFolder) {
  dir.MakeFolder("walk");
  dir.Write("walk/00.bmp", testing::MakeBmp8(4, 4, {1, 2, 3}));
  dir.Write("walk/01.bmp", testing::MakeBmp8(4, 4, {0, 0, 5}));
  Run run = Cli("--til 01.bmp", dir.Path("walk"));
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(dir.Exists("walk.til"));
  run = Cli("walk/00.bmp", dir.Path());
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(dir.Exists("walk/00.bmh"));
}

TEST_F(CliRunTest, UsageErrorsExitWithTwo) {
  EXPECT_EQ(Cli("").Status, 2);
  EXPECT_EQ(Cli("--what " + Q("a.bmp")).Status, 2);
  const Run help = Cli("--help");
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Out.find("usage: tavrel-cli"), std::string::npos);
}

}  // namespace
}  // namespace tavrel::cli
