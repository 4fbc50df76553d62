/*
 * Tests the command-line converter at three depths. Argument parsing, the overwrite question and
 * the progress line are called in process. Most behaviour is checked by running the real binary
 * through a shell inside a temporary folder, then comparing its exit status, both captured streams
 * and the files left behind. Interruption is tested by spawning the binary directly, without a
 * shell, so that signals reach its own process. Many expectations compare standard error byte for
 * byte, so a change in wording, order or counts of messages shows up here.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "base/little_endian.h"
#include "bmp_fixture.h"
#include "cli/cli_options.h"
#include "cli/cli_progress.h"
#include "cli/cli_ui.h"
#include "folder_snapshot.h"
#include "formats/til_format.h"
#include "temp_dir.h"

extern char** environ;

namespace tavrel::cli {
namespace {
using testing::TempDir;
using testing::Temporaries;

// Gives the whole closing line with program name and newline, so that a test can compare all of
// standard error, or its exact end, and not just look for the counts.
std::string Summary(const std::string& counts) { return "tavrel-cli: " + counts + "\n"; }

// Reads in binary so the bytes stay as written. A file that cannot be opened comes back as an
// empty string, the same as an empty file.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The path "b" stands between options, so options may follow a path. After "--" nothing is an
// option any more: "--a" and "-" are taken as paths.
TEST(ParseCommandLineTest, ReadsOptionsAndPathsInOrder) {
  std::string error;
  const auto line =
      ParseCommandLine({"--til", "b", "--no-compress", "--fixed", "-y", "--", "--a", "-"}, error);
  // Must be an ASSERT: the lines below dereference the optional, which holds nothing when parsing
  // failed.
  ASSERT_TRUE(line) << error;
  EXPECT_FALSE(line->Options.ToBmh);
  EXPECT_FALSE(line->Options.Til.Compress);
  EXPECT_TRUE(line->Options.Til.FixedFrame);
  EXPECT_EQ(line->Overwrite, Answer::Yes);
  EXPECT_EQ(line->Paths, (std::vector<std::string>{"b", "--a", "-"}));

  // Without options the target is BMH, TIL data would be compressed with ordinary frames, and an
  // existing output leads to a question.
  const auto defaults = ParseCommandLine({"x.bmp"}, error);
  ASSERT_TRUE(defaults);
  EXPECT_TRUE(defaults->Options.ToBmh);
  EXPECT_TRUE(defaults->Options.Til.Compress);
  EXPECT_FALSE(defaults->Options.Til.FixedFrame);
  EXPECT_EQ(defaults->Overwrite, Answer::Ask);
}

// The info command fills a part of its own, with its own file list; a batch line leaves that part
// empty. Giving -n twice is accepted because both say the same, unlike -y with -n in the next
// test.
TEST(ParseCommandLineTest, ReadsTheInfoCommandAndTheBatchOptions) {
  std::string error;
  const auto info = ParseCommandLine({"info", "--json", "a.til", "b.bmh"}, error);
  ASSERT_TRUE(info) << error;
  ASSERT_TRUE(info->Info);
  EXPECT_TRUE(info->Info->Json);
  EXPECT_EQ(info->Info->Files, (std::vector<std::string>{"a.til", "b.bmh"}));

  const auto batch = ParseCommandLine({"--verify", "-q", "-n", "-n", "a.bmp"}, error);
  ASSERT_TRUE(batch) << error;
  EXPECT_FALSE(batch->Info);
  EXPECT_TRUE(batch->Verify);
  EXPECT_TRUE(batch->Quiet);
  EXPECT_EQ(batch->Overwrite, Answer::No);
}

TEST(ParseCommandLineTest, RefusesUsageErrors) {
  // In turn: nothing at all, an option without a path, an unknown option, two contradictory
  // answers in short and in long form, info without a file, and info with an option of the
  // conversion.
  for (const auto& args : std::vector<std::vector<std::string>>{{},
                                                                {"--til"},
                                                                {"--bogus", "a.bmp"},
                                                                {"-y", "-n", "a.bmp"},
                                                                {"--no", "--yes", "a"},
                                                                {"info"},
                                                                {"info", "--til", "a.til"}}) {
    // Fresh for each case, so a message left by an earlier one cannot satisfy the check that this
    // refusal explains itself.
    std::string error;
    EXPECT_FALSE(ParseCommandLine(args, error));
    EXPECT_FALSE(error.empty());
  }
}

// Answers typed on the terminal, fed through a memory stream.
TEST(CliUiTest, AsksOnTheTerminalAndTakesOnlyYes) {
  // An empty Typed stands for end of input, not for a bare Enter, which is "\n". Both count as no.
  struct Case {
    const char* Typed;
    bool Expected;
  };
  for (const Case c : {Case{"y\n", true}, Case{"yes\n", true}, Case{"はい\n", true},
                       Case{"n\n", false}, Case{"\n", false}, Case{"", false}}) {
    // fmemopen wants a writable pointer and reads straight from this buffer, so the copy has to
    // live until the stream is closed.
    std::string typed = c.Typed;
    // A memory stream of size zero is not portable, as fmemopen may refuse it; /dev/null gives the
    // same immediate end of input.
    std::FILE* in =
        typed.empty() ? std::fopen("/dev/null", "r") : fmemopen(typed.data(), typed.size(), "r");
    char* errText = nullptr;
    std::size_t errSize = 0;
    std::FILE* err = open_memstream(&errText, &errSize);
    CommandLine line;
    CliUi ui(line, /*interactive=*/true, in, stdout, err);
    EXPECT_EQ(ui.AskOverwrite("/x.bmh\nは存在します。上書きしますか", QuestionKind::Information),
              c.Expected)
        << c.Typed;
    // The text pointer of open_memstream is only good after a flush or close, so the stream is
    // closed before errText is read. The buffer then belongs to the caller, hence the free below.
    std::fclose(err);
    // A typed line brings its own newline through the terminal's echo. At end of input there is
    // none, so the program is expected to end the question's line itself.
    EXPECT_EQ(std::string(errText), "/x.bmh\nは存在します。上書きしますか [y/N] " +
                                        std::string(typed.empty() ? "\n" : ""));
    std::free(errText);
    std::fclose(in);
  }
}

// End-to-end runs of the real binary.
class CliRunTest : public ::testing::Test {
 protected:
  // Status is the exit status of the shell script, or -1 if the shell did not exit normally. Out
  // and Err hold everything the script's commands wrote.
  struct Run {
    int Status;
    std::string Out;
    std::string Err;
  };

  // Runs a shell script with tavrel-cli's output captured; "cli" in it is
  // the program.
  Run Shell(const std::string& script) {
    // The parentheses make the redirections cover every command of the script, not just the last
    // one. Standard input is /dev/null, so a question finds no terminal. Paths go into single
    // quotes, so none of them may contain one.
    const std::string out = dir.Path("stdout.txt");
    const std::string err = dir.Path("stderr.txt");
    const std::string command = "cli='" + std::string(TAVREL_CLI_PATH) + "'; (" + script +
                                ") </dev/null >'" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    // The captured files lie in the test's own folder. They are read first and then removed, so
    // that later listings and snapshots of the folder do not contain them.
    Run run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
    std::remove(out.c_str());
    std::remove(err.c_str());
    return run;
  }

  // The arguments are pasted in as shell text: names with special characters need Q(), and a test
  // may append "&& ..." to chain further commands in the same folder. If the cd fails, the program
  // is not started and the status is not 0.
  Run Cli(const std::string& args, const std::string& workingFolder = ".") {
    return Shell("cd '" + workingFolder + "' && \"$cli\" " + args);
  }

  // Two 4x4 frames that differ in their drawn part: 00.bmp has its first three pixels set, 01.bmp
  // just the third. The info test relies on this, expecting 3x1 at (0, 0) and 1x1 at (2, 0).
  void MakeFrames() const {
    dir.MakeFolder("walk");
    dir.Write("walk/00.bmp", testing::MakeBmp8(4, 4, {1, 2, 3}));
    dir.Write("walk/01.bmp", testing::MakeBmp8(4, 4, {0, 0, 5}));
  }

  // Names a file of the test folder, quoted for the shell scripts above. For comparing with the
  // program's messages use dir.Path, which has no quotes.
  std::string Q(const std::string& relative) { return "'" + dir.Path(relative) + "'"; }

  TempDir dir;
};

TEST_F(CliRunTest, ConvertsAndPrintsTheCompletionOnStandardOutput) {
  dir.Write("a.bmp", testing::MakeBmp8(5, 3, {1, 2, 3}));
  const Run run = Cli(Q("a.bmp"));
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "終了しました\n");
  EXPECT_EQ(run.Err, Summary("1 converted, 0 declined, 0 refused, 0 skipped (0 missing, 0 "
                             "duplicate, 0 without 00.bmp)"));
  EXPECT_TRUE(dir.Exists("a.bmh"));
}

TEST_F(CliRunTest, WithoutATerminalAnExistingOutputIsKept) {
  dir.Write("a.bmp", testing::MakeBmp8(5, 3, {1, 2, 3}));
  // The single byte is a marker: if it is still there the file was not touched, and a real BMH
  // file is longer, which the second half of the test uses.
  dir.Write("a.bmh", {1});
  Run run = Cli(Q("a.bmp"));
  EXPECT_EQ(run.Status, 0);
  // The question is still printed, followed by the answer taken for want of a terminal. Declining
  // is not a failure, so the status stays 0.
  EXPECT_NE(run.Err.find(dir.Path("a.bmh") + "\nは存在します。上書きしますか: no"),
            std::string::npos)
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
  // The completion line appears even when no path was converted; success has to be read from the
  // status.
  EXPECT_EQ(run.Out, "終了しました\n");
  EXPECT_EQ(run.Err, "tavrel-cli: warning: skipped " + dir.Path("missing.bmp") +
                         " (no such file)\n" + dir.Path("notes.txt") +
                         "\nは画像ファイルではありません\n" +
                         Summary("0 converted, 0 declined, 1 refused, 1 skipped (1 missing, 0 "
                                 "duplicate, 0 without 00.bmp)"));
}

// A warning names the path as it was typed, or the folder a TIL-mode path
// stands for: never a "00.bmp" nobody typed.
TEST_F(CliRunTest, SkipWarningsNameThePathAsGiven) {
  dir.MakeFolder("many");
  dir.Write("many/pic_01.bmp", testing::MakeBmp8(5, 3, {1, 2, 3}));
  struct Case {
    std::string Given;
    std::string Warning;
  };
  // The folder and a file in it lead to the same warning about the folder, since in TIL mode both
  // stand for the series. A path that does not exist stands for nothing and is named in full.
  for (const Case& c : std::vector<Case>{
           {"many/", dir.Path("many") + " (no first frame file 00.bmp)"},
           {"many/pic_01.bmp", dir.Path("many") + " (no first frame file 00.bmp)"},
           {"typo/walk.bmp", dir.Path("typo/walk.bmp") + " (no such file)"},
       }) {
    SCOPED_TRACE(c.Given);
    const Run run = Cli("--til " + Q(c.Given));
    EXPECT_EQ(run.Status, 1);
    // Only the start is compared, because the summary line follows the warning.
    EXPECT_TRUE(run.Err.starts_with("tavrel-cli: warning: skipped " + c.Warning + "\n")) << run.Err;
  }
}

// A frame file of a few bytes whose headers claim 65543 x 28160 pixels is
// refused from its headers, as "00.bmp" or behind a small one, before any
// memory is taken for its pixels.
TEST_F(CliRunTest, AFrameClaimingBillionsOfPixelsIsRefusedFromItsHeaders) {
  // In a BMP a negative height means rows stored from the top down, so the claimed height is
  // 28160. That makes 65543 * 28160 = 1,845,690,880 pixels.
  const Bytes huge = testing::Rle8Claiming(65543, -28160);
  dir.MakeFolder("first");
  dir.Write("first/00.bmp", huge);
  dir.MakeFolder("later");
  dir.Write("later/00.bmp", testing::MakeBmp8(4, 4, {1, 2, 3}));
  dir.Write("later/01.bmp", huge);
  struct Case {
    const char* Folder;
    const char* Refused;
    const char* Message;
  };
  // The first frame is measured against the size limits, a later one against 00.bmp, so the same
  // file is refused with two different messages.
  for (const Case c :
       {Case{"first", "first/00.bmp", "は幅と高さが1から255のビットマップではありません"},
        Case{"later", "later/01.bmp", "は00.bmpと幅か高さが違います"}}) {
    SCOPED_TRACE(c.Folder);
    const Run run = Cli("--til -y " + Q(c.Folder));
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, dir.Path(c.Refused) + "\n" + c.Message + "\n" +
                           Summary("0 converted, 0 declined, 1 refused, 0 skipped (0 missing, 0 "
                                   "duplicate, 0 without 00.bmp)"));
    // The good 4x4 frame in front of the huge one must not lead to a partial TIL file.
    EXPECT_FALSE(dir.Exists(std::string(c.Folder) + ".til"));
  }
}

// Either a refusal or a missing path fails the run, each on its own too.
TEST_F(CliRunTest, ARefusalOrAMissingPathAloneExitsWithOne) {
  dir.Write("notes.txt", {1});
  // A 24-bit BMP is an image file, unlike the text file, but is still counted as refused.
  dir.Write("deep.bmp", testing::MakeBmpOfDepth(24, 2, 2));
  struct Case {
    const char* Args;
    const char* Summary;
  };
  // The expected counts stop after the missing number; the rest of the summary does not matter
  // here.
  for (const Case c : {
           Case{"notes.txt", "0 converted, 0 declined, 1 refused, 0 skipped (0 missing, "},
           Case{"deep.bmp", "0 converted, 0 declined, 1 refused, 0 skipped (0 missing, "},
           Case{"missing.bmp", "0 converted, 0 declined, 0 refused, 1 skipped (1 missing, "},
       }) {
    const Run run = Cli(c.Args, dir.Path());
    EXPECT_EQ(run.Status, 1) << c.Args;
    EXPECT_NE(run.Err.find(c.Summary), std::string::npos) << c.Args << ": " << run.Err;
  }
}

TEST_F(CliRunTest, RelativePathsAreTakenFromTheWorkingFolder) {
  MakeFrames();
  // A frame other than the first stands for its whole folder. The TIL file lands beside that
  // folder, which is one level above the working folder of this run.
  Run run = Cli("--til 01.bmp", dir.Path("walk"));
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(dir.Exists("walk.til"));
  run = Cli("walk/00.bmp", dir.Path());
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(dir.Exists("walk/00.bmh"));
}

// The batch may look further than a path's own name (a frame's folder, the
// folder's name for its TIL file), but messages name the path as typed. A
// gap in the frame numbers is a warning that leaves the status alone.
TEST_F(CliRunTest, MessagesNameAPathAsTypedAndAGapInTheFramesIsAWarning) {
  MakeFrames();
  // With 02.bmp missing the series ends at 01.bmp, so the TIL file gets two frames and 03.bmp is
  // left out with a warning.
  dir.Write("walk/03.bmp", testing::MakeBmp8(4, 4, {1}));
  Run run = Cli("--til walk", dir.Path());
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Err, "tavrel-cli: warning: walk/03.bmpは02.bmpが無いためTILに含まれません\n" +
                         Summary("1 converted, 0 declined, 0 refused, 0 skipped (0 missing, 0 "
                                 "duplicate, 0 without 00.bmp)"));
  EXPECT_TRUE(dir.Exists("walk.til"));

  dir.Write("walk/notes.txt", {1});
  // Run from inside the folder, the output can only be named relative to it, as "../walk.til". The
  // messages follow the order of the paths: first the refused text file, then the question, which
  // -y answers, then the gap.
  run = Cli("-y --til notes.txt 01.bmp", dir.Path("walk"));
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err,
            "notes.txt\nは画像ファイルではありません\n"
            "../walk.til\nファイルは存在します。上書きしますか？: yes\n"
            "tavrel-cli: warning: 03.bmpは02.bmpが無いためTILに含まれません\n" +
                Summary("1 converted, 0 declined, 1 refused, 0 skipped (0 missing, 0 "
                        "duplicate, 0 without 00.bmp)"));

  // The two frames unpacked over the folder, now a series of four: the old
  // frames that would continue theirs go, and the run says so.
  dir.Write("walk/02.bmp", testing::MakeBmp8(4, 4, {1}));
  // walk.til was packed while 02.bmp was missing, so it holds frames 00 and 01. Unpacked over 00
  // to 03, it would leave 02 and 03 looking like part of the new series.
  run = Cli("-y walk.til", dir.Path());
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Err,
            "walk\nフォルダは存在します。上書きしますか？: yes\n"
            "tavrel-cli: walk: removed 2 old frame files, 02.bmp to 03.bmp, that would have "
            "continued the series\n" +
                Summary("1 converted, 0 declined, 0 refused, 0 skipped (0 missing, 0 "
                        "duplicate, 0 without 00.bmp)"));
  EXPECT_FALSE(dir.Exists("walk/02.bmp"));
  EXPECT_FALSE(dir.Exists("walk/03.bmp"));
}

// However the folder is typed, its TIL file lands beside it and comes back
// into it.
TEST_F(CliRunTest, AFolderTypedWithTrailingSeparatorsOrDotsIsTheFolder) {
  MakeFrames();
  // An empty WorkingFolder means the test folder itself. Folder and Til are both typed relative to
  // the working folder, so from inside "walk" the TIL file is "../walk.til".
  struct Case {
    const char* WorkingFolder;
    const char* Folder;
    const char* Til;
  };
  for (const Case c : {Case{"", "walk/", "walk.til/"}, Case{"", "walk/.", "./walk.til"},
                       Case{"", "walk//", "walk.til"}, Case{"walk", ".", "../walk.til"},
                       Case{"walk", "./", "../walk.til"}}) {
    SCOPED_TRACE(std::string(c.WorkingFolder) + ": " + c.Folder);
    Run run = Cli(std::string("-y --til ") + c.Folder, dir.Path(c.WorkingFolder));
    EXPECT_EQ(run.Status, 0) << run.Err;
    run = Cli(std::string("-y ") + c.Til, dir.Path(c.WorkingFolder));
    EXPECT_EQ(run.Status, 0) << run.Err;
    // The exact listing also shows that nothing was put in a wrong place, such as a nested
    // "walk/walk" or a TIL file inside the folder.
    EXPECT_EQ(dir.List(),
              (std::vector<std::string>{"walk", "walk.til", "walk/00.bmp", "walk/01.bmp"}));
    // Otherwise the next case could pass on the file left by this one.
    std::filesystem::remove(dir.Root() / "walk.til");
  }
}

// Deeper than an absolute path may be long: every path stays relative.
TEST_F(CliRunTest, WorksInAWorkingFolderDeeperThanAnAbsolutePathMayBe) {
  dir.MakeFolder("fixture");
  dir.Write("fixture/a.bmp", testing::MakeBmp8(5, 3, {1, 2, 3}));
  dir.MakeFolder("fixture/walk");
  dir.Write("fixture/walk/00.bmp", testing::MakeBmp8(4, 4, {1, 2, 3}));
  dir.Write("fixture/walk/01.bmp", testing::MakeBmp8(4, 4, {0, 0, 5}));
  // Each name stays below the usual limit of 255 bytes, but 20 levels of 250 characters and a
  // separator make 20 * 251 = 5020 characters, more than the 4096 that Linux allows for one path.
  const std::string level(250, 'd');
  // The shell goes down one level at a time, since the whole path could not be given in one call.
  // Status 99 marks a failed setup, which cannot be mistaken for the program's own 0, 1 or 2.
  const std::string down = "for i in $(seq 20); do mkdir " + level + " && cd -P " + level +
                           " || exit 99; done && cp -R " + Q("fixture") + "/. . && ";
  // The listing goes into a file of its own because the completion lines of three runs are already
  // on standard output. The third run repeats the second from inside the folder, so it finds
  // walk.til in place.
  const Run run = Shell("cd " + Q("") + " && " + down +
                        "\"$cli\" a.bmp && \"$cli\" --til walk/ && cd -P walk && "
                        "\"$cli\" -y --til 01.bmp && cd -P .. && ls -A . walk > " +
                        Q("listing.txt"));
  // The deep tree is removed before the checks, whatever the run gave. Its top folder still has a
  // short path, so it can be named directly.
  std::system(("rm -rf " + Q(level)).c_str());
  EXPECT_EQ(run.Status, 0) << run.Err;
  const std::string one = Summary(
      "1 converted, 0 declined, 0 refused, 0 skipped (0 missing, 0 duplicate, 0 without "
      "00.bmp)");
  EXPECT_EQ(run.Err,
            one + one + "../walk.til\nファイルは存在します。上書きしますか？: yes\n" + one);
  // ls -A shows hidden files too, so a leftover temporary file would be seen here.
  EXPECT_EQ(Slurp(dir.Path("listing.txt")),
            ".:\na.bmh\na.bmp\nwalk\nwalk.til\n\nwalk:\n00.bmp\n01.bmp\n");
}

// Status 2 tells a wrong command line from status 1, which stands for refused or missing paths.
// Asking for help is not an error, and the text goes to standard output.
TEST_F(CliRunTest, UsageErrorsExitWithTwo) {
  EXPECT_EQ(Cli("").Status, 2);
  EXPECT_EQ(Cli("--what " + Q("a.bmp")).Status, 2);
  EXPECT_EQ(Cli("info").Status, 2);
  const Run help = Cli("--help");
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Out.find("Usage: tavrel-cli"), std::string::npos);
}

// The README shows the help as the program prints it, never a copy of its own.
TEST_F(CliRunTest, TheReadmeShowsTheHelpAsPrinted) {
  const std::string readme = Slurp(TAVREL_SOURCE_DIR "/README.md");
  for (const char* command : {"--help", "info --help"}) {
    const Run help = Cli(command);
    ASSERT_EQ(help.Status, 0);
    // The command line, the output and the closing fence must follow each other directly, so both
    // a missing line and an extra line in the README fail the test.
    EXPECT_NE(readme.find("$ tavrel-cli " + std::string(command) + "\n" + help.Out + "```"),
              std::string::npos)
        << "README.md lacks the output of tavrel-cli " << command << ":\n"
        << help.Out;
  }
}

// Bash completion reads the options from the help; a change of the help's
// layout must not leave it offering nothing.
TEST_F(CliRunTest, BashCompletionOffersTheOptionsOfTheHelp) {
  const std::string script = dir.Path("complete.sh");
  // The stream is a temporary, closed at the end of this statement, so the script is complete
  // before bash reads it. The helper sets the variables bash gives a completion function: for
  // three words, COMP_CWORD is 2, the index of the last. It is defined after the source line, so
  // the sourced file still reaches bash's builtin "complete".
  std::ofstream(script)
      << "cli=$1\nsource '" TAVREL_SOURCE_DIR "/packaging/tavrel-cli.bash-completion'\n"
      << "complete() { COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); _tavrel_cli; "
         "echo \"${COMPREPLY[*]}\"; }\n"
      << "complete \"$cli\" --\ncomplete \"$cli\" info -\ncomplete \"$cli\" inf\n";
  // The shell variable cli is not exported, so the inner bash gets the path as its first argument.
  const Run run = Shell("bash " + Q("complete.sh") + " \"$cli\"");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out,
            "--help --version --til --no-compress --fixed --yes --no --verify --quiet --jobs\n"
            "-h --help --json\n"
            "info\n");
}

// A named path that does not exist or gives nothing to convert fails the run,
// as with every Unix tool; a duplicate or a declined question do not.
TEST_F(CliRunTest, TheSummaryCountsEveryPathAndMissingPathsFail) {
  dir.Write("a.bmp", testing::MakeBmp8(5, 3, {1, 2, 3}));
  dir.Write("kept.bmp", testing::MakeBmp8(5, 3, {1, 2, 3}));
  dir.Write("kept.bmh", {1});
  dir.MakeFolder("empty");
  dir.Write("empty/a.bmp", testing::MakeBmp8(5, 3, {1, 2, 3}));
  dir.Write("empty/b.bmp", testing::MakeBmp8(5, 3, {1, 2, 3}));
  struct Case {
    std::string Args;
    int Status;
    std::string Counts;
  };
  // The cases run one after another in the same folder, so a.bmh exists from the second case on
  // and -y keeps it from being declined. In the case with three paths, all of them stand for the
  // folder "empty": the first counts as without 00.bmp, the other two as duplicates.
  for (const Case& c : std::vector<Case>{
           {Q("typo.bmp"), 1,
            "0 converted, 0 declined, 0 refused, 1 skipped (1 missing, 0 duplicate, 0 without "
            "00.bmp)"},
           {"-y " + Q("a.bmp") + " " + Q("typo.bmp"), 1,
            "1 converted, 0 declined, 0 refused, 1 skipped (1 missing, 0 duplicate, 0 without "
            "00.bmp)"},
           {"-y " + Q("a.bmp") + " " + Q("a.bmp"), 0,
            "1 converted, 0 declined, 0 refused, 1 skipped (0 missing, 1 duplicate, 0 without "
            "00.bmp)"},
           {"--til " + Q("empty"), 1,
            "0 converted, 0 declined, 0 refused, 1 skipped (0 missing, 0 duplicate, 1 without "
            "00.bmp)"},
           {"--til " + Q("empty/a.bmp") + " " + Q("empty/b.bmp") + " " + Q("empty"), 1,
            "0 converted, 0 declined, 0 refused, 3 skipped (0 missing, 2 duplicate, 1 without "
            "00.bmp)"},
           {"-n " + Q("kept.bmp"), 0,
            "0 converted, 1 declined, 0 refused, 0 skipped (0 missing, 0 duplicate, 0 without "
            "00.bmp)"},
       }) {
    SCOPED_TRACE(c.Args);
    const Run run = Cli(c.Args);
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_EQ(run.Out, "終了しました\n");
    EXPECT_TRUE(run.Err.ends_with(Summary(c.Counts))) << run.Err;
  }
  // The one-byte marker shows that -n left the old output alone.
  EXPECT_EQ(dir.Read("kept.bmh"), Bytes{1});
}

// On a terminal (a pseudo-terminal made by script(1)) the progress line runs
// on standard error; piped, or with --quiet, nothing of it appears.
TEST_F(CliRunTest, TheProgressLineShowsOnlyOnATerminal) {
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) {
    dir.Write(name, testing::MakeBmp8(5, 3, {1, 2, 3}));
  }
  const std::string paths = Q("a.bmp") + " " + Q("b.bmp") + " " + Q("c.bmp");
  // The first state drawn: a carriage return to the start of the line, none of three paths done,
  // then two spaces before the name.
  const std::string progress = "\r0/3  ";
  const auto onTerminal = [&](const std::string& args) {
    // With -e, script(1) passes on the command's exit status, and /dev/null takes its typescript.
    // Both streams of the program go through the same pseudo-terminal, so all its text arrives in
    // Out. The outer shell expands $cli, and the single quotes from Q() survive inside the double
    // quotes.
    return Shell("script -qec \"$cli " + args + "\" /dev/null 2>&1");
  };
  const Run terminal = onTerminal("-y " + paths);
  EXPECT_EQ(terminal.Status, 0) << terminal.Out;
  EXPECT_NE(terminal.Out.find(progress), std::string::npos) << terminal.Out;
  EXPECT_NE(terminal.Out.find("a.bmp"), std::string::npos) << terminal.Out;

  const Run quiet = onTerminal("-q -y " + paths);
  EXPECT_EQ(quiet.Status, 0);
  // The needle has no leading number, so a counter at any stage would be found, not just the first
  // one. The summary still has to appear, as --quiet does not silence it.
  EXPECT_EQ(quiet.Out.find("/3  "), std::string::npos) << quiet.Out;
  EXPECT_NE(quiet.Out.find("3 converted"), std::string::npos) << quiet.Out;

  const Run piped = Cli("-y " + paths);
  EXPECT_EQ(piped.Status, 0);
  // Neither a carriage return nor an escape character may reach a file or pipe, on either stream.
  EXPECT_EQ(piped.Err.find_first_of("\r\x1b"), std::string::npos) << piped.Err;
  EXPECT_EQ(piped.Out.find_first_of("\r\x1b"), std::string::npos) << piped.Out;
}

TEST(ProgressLineTest, FormatsCountsRateTimeLeftFramesAndCutsTheName) {
  // FramesTotal 0 leaves out the frame part. Columns counts screen columns, where a Japanese
  // character takes two.
  struct Case {
    BatchProgress Progress;
    std::uint32_t FramesDone, FramesTotal;
    int Seconds;
    std::size_t Columns;
    std::string Expected;
  };
  // With no time passed there is no rate and no time left. In the second case 5,000,000 bytes in
  // 10 s give 500.0 KB/s, and 500 paths in 10 s leave 30 s for the other 1500. In the third, one
  // path took 4000 s, so three more need 12000 s, or 3:20:00. In the last the name is cut from the
  // front, leaving 38 columns; one more wide character would fill all 40.
  for (const Case& c : std::vector<Case>{
           {{.PathsDone = 0, .PathsTotal = 2000, .Current = "/a/walk.til", .BytesDone = 0},
            0,
            0,
            0,
            80,
            "0/2000  /a/walk.til"},
           {{.PathsDone = 500, .PathsTotal = 2000, .Current = "/a/b.bmp", .BytesDone = 5'000'000},
            0,
            0,
            10,
            80,
            "500/2000  /a/b.bmp  500.0 KB/s  0:30 left"},
           {{.PathsDone = 1, .PathsTotal = 4, .Current = "/x/歩く.til", .BytesDone = 2'500'000'000},
            7,
            300,
            4000,
            80,
            "1/4  /x/歩く.til  625.0 KB/s  3:20:00 left  frame 7/300"},
           {{.PathsDone = 1,
           .PathsTotal = 2,
           .Current = "/long/folder/名前の長いファイル.bmp",
           .BytesDone = 100},
            0,
            0,
            1,
            40,
            "1/2  ...イル.bmp  100.0 B/s  0:01 left"},
       }) {
    EXPECT_EQ(ProgressLine::Format(c.Progress, c.FramesDone, c.FramesTotal,
                                   std::chrono::seconds(c.Seconds), c.Columns),
              c.Expected);
  }
}

// What a file holds, for people and as JSON that a JSON tool accepts; a
// damaged file says where, and fails the run.
TEST_F(CliRunTest, InfoDescribesEveryKindAsTextAndJson) {
  MakeFrames();
  dir.Write("a.bmp", testing::MakeBmp8(5, 3, {1, 2, 3}));
  ASSERT_EQ(Cli(Q("a.bmp")).Status, 0);
  ASSERT_EQ(Cli("--til " + Q("walk")).Status, 0);
  // Frame 1's record claims rows below the frame.
  ASSERT_EQ(Cli("-y --til --no-compress " + Q("walk") + " && mv " + Q("walk.til") + " " +
                Q("damaged.til") + " && \"$cli\" --til " + Q("walk"))
                .Status,
            0);
  // This file was built with --no-compress, so its index and records can be found and changed at
  // plain offsets.
  Bytes damaged = dir.Read("damaged.til");
  // The second index entry is the position of frame 1's record, counted from DataOffset and not
  // from the start of the file.
  const std::uint32_t second = LoadU32(damaged.data() + til::DataOffset + til::IndexEntrySize);
  // Changed in place, the file keeps its size, its index and frame 0, so info can still report two
  // frames and describe the first before it names the damage.
  damaged[til::DataOffset + second] = 3;
  damaged[til::DataOffset + second + 1] = 9;
  dir.Write("damaged.til", damaged);
  dir.MakeFolder("fixed");
  std::vector<std::uint8_t> canvas(48 * 96, 0);
  // Row 10, column 3 of a canvas 48 pixels wide, which info reports as a 1x1 frame at (3, 10).
  canvas[48 * 10 + 3] = 4;
  dir.Write("fixed/00.bmp", testing::MakeBmp8(48, 96, canvas));
  ASSERT_EQ(Cli("--til --fixed --no-compress " + Q("fixed")).Status, 0);
  // A packed TIL file cut short, a text file named like a BMP, a 1-bit BMP.
  const Bytes packed = dir.Read("walk.til");
  // The header still gives the full packed length, so info can say both how long the block should
  // be and that the file ends 5 bytes short of it.
  dir.Write("cut.til", Bytes(packed.begin(), packed.end() - 5));
  dir.Write("notes.bmp", Bytes(100, 'x'));
  Bytes zeroWidth = dir.Read("damaged.til");
  StoreI32(zeroWidth.data() + til::FrameWidthField, 0);
  dir.Write("zerowidth.til", zeroWidth);
  // The data is now said to start one byte past the end of the file. The width is still 0 from
  // above, yet the message must be about this first word, which is checked earlier.
  StoreU32(zeroWidth.data() + til::DataOffsetField,
           static_cast<std::uint32_t>(zeroWidth.size() + 1));
  dir.Write("nottil.til", zeroWidth);
  Bytes oneBit = dir.Read("a.bmp");
  // Only the depth field changes. The file can still be described, so info exits with 0 although a
  // conversion to BMH would be refused.
  StoreU16(oneBit.data() + bmp::BitsPerPixelField, 1);
  dir.Write("one.bmp", oneBit);

  struct Case {
    std::string File;
    int Status;
    std::vector<std::string> Lines;
  };
  // The 1102 bytes of a.bmp are 14 + 40 bytes of headers, 256 * 4 of palette and 3 rows of 5
  // pixels, each padded to 8 bytes: 54 + 1024 + 24.
  for (const Case& c : std::vector<Case>{
           {"a.bmp",
            0,
            {": BMP, 1102 bytes", "image: 5x3, 8 bits per pixel, rows bottom-up",
             "palette: 256 entries", "to BMH: accepted", "to TIL: accepted"}},
           {"a.bmh",
            0,
            {": BMH, ", "HF header: BlockSize ", ", Magic 17992 (\"HF\"), PayloadBits ",
             "unpacked 1102 bytes", "image inside:\n    image: 5x3"}},
           {"walk.til",
            0,
            {": TIL, ", "ordinary variant, data block packed, frames of 4x4", "frames: 2",
             "frame 0: 3x1 at (0, 0)", "frame 1: 1x1 at (2, 0)"}},
           {"fixed.til",
            0,
            {"fixed-frame variant, data block raw, frames of 48x96", "frames: 1",
             "frame 0: 1x1 at (3, 10)"}},
           {"damaged.til",
            1,
            {"ordinary variant, data block raw", "frames: 2",
             "frame 0: 3x1 at (0, 0)\n  damaged: frame 1, record at"}},
           {"cut.til",
            1,
            {"ordinary variant, data block packed, frames of 4x4\n  HF header: BlockSize " +
                 std::to_string(packed.size() - til::DataOffset),
             "frames: 2\n  damaged: HF block of the data block at offset 1056: its " +
                 std::to_string(packed.size() - til::DataOffset) +
                 " bytes run past the end of the file, " +
                 std::to_string(packed.size() - til::DataOffset - 5) + " bytes into it\n"}},
           {"zerowidth.til",
            1,
            {"ordinary variant, data block raw\n",
             "damaged: header: frames of 0x4, outside 1 to 255 pixels a side\n"}},
           {"nottil.til",
            1,
            {": TIL, ", "damaged: header: shorter than its own first word says\n"}},
           {"notes.bmp",
            1,
            {": BMP, 100 bytes\n  to BMH: refused: ",
             "damaged: start: no \"BM\" signature: not a BMP file\n"}},
           {"one.bmp", 0, {"image: 5x3, 1 bit per pixel, rows bottom-up", "to BMH: refused: "}},
       }) {
    SCOPED_TRACE(c.File);
    const Run text = Cli("info " + Q(c.File));
    EXPECT_EQ(text.Status, c.Status);
    // Each text may stand anywhere in the output; order is checked just where one expected text
    // runs over a line break.
    for (const std::string& line : c.Lines) {
      EXPECT_NE(text.Out.find(line), std::string::npos) << line << " in\n" << text.Out;
    }
  }
  // Of a file that is no BMP nothing is read as if it were one.
  EXPECT_EQ(Cli("info " + Q("notes.bmp")).Out.find("image:"), std::string::npos);
  // Nor is a variant told of a file that fails the TIL test.
  EXPECT_EQ(Cli("info " + Q("nottil.til")).Out.find("variant"), std::string::npos);

  // One object per file, one per line; a single file's line is one document.
  std::string files;
  for (const char* file : {"a.bmp", "a.bmh", "walk.til", "fixed.til", "damaged.til"}) {
    files += " " + Q(file);
  }
  // info itself ends with 1 because of the damaged file, so ";" and not "&&" leads on to the JSON
  // checks, whose status is the one tested. The second check takes the first line alone, as a
  // complete document.
  const Run json = Shell("\"$cli\" info --json" + files + " > " + Q("info.json") +
                         "; python3 -m json.tool --json-lines " + Q("info.json") +
                         " && head -n 1 " + Q("info.json") + " | python3 -m json.tool");
  EXPECT_EQ(json.Status, 0) << json.Err;
  for (const char* file : {"a.bmp", "a.bmh", "walk.til", "fixed.til", "damaged.til"}) {
    // The text searched is json.tool's reprint, so the spacing after the colon is that tool's and
    // not the program's.
    EXPECT_NE(json.Out.find("\"file\": \"" + dir.Path(file) + "\""), std::string::npos) << json.Out;
  }
  EXPECT_NE(json.Out.find("\"where\": \"frame 1, record at"), std::string::npos) << json.Out;
  EXPECT_EQ(Cli("info " + Q("typo.til")).Status, 1);
}

// --verify writes what the plain run writes.
TEST_F(CliRunTest, VerifiedOutputsAreTheSameAsUnverified) {
  MakeFrames();
  dir.Write("a.bmp", testing::MakeBmp8(5, 3, {1, 2, 3}));
  ASSERT_EQ(Cli(Q("a.bmp")).Status, 0);
  ASSERT_EQ(Cli("--til " + Q("walk")).Status, 0);
  const Bytes bmh = dir.Read("a.bmh");
  const Bytes til = dir.Read("walk.til");
  // The first run writes a.bmh anew, turns it back into a.bmp and unpacks walk.til into its
  // folder. The second run packs those unpacked frames again, so equal bytes also show that the
  // round trip loses nothing.
  const Run run = Cli("--verify -y " + Q("a.bmp") + " " + Q("a.bmh") + " " + Q("walk.til") +
                      " && \"$cli\" --verify -y --til " + Q("walk"));
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(dir.Read("a.bmh"), bmh);
  EXPECT_EQ(dir.Read("walk.til"), til);
  EXPECT_EQ(run.Err.find("一致しません"), std::string::npos) << run.Err;
}

// Paths converted side by side tell what they tell in the order of the
// paths and give the same bytes as one at a time; a path and the output of
// another run in turn.
TEST_F(CliRunTest, JobsSideBySideGiveTheSameOutputsAndMessages) {
  // Index 0 holds the run with one job, index 1 the run with two.
  Run runs[2];
  std::map<std::string, std::string> outputs[2];
  for (int jobs = 1; jobs <= 2; ++jobs) {
    const std::string folder = "run" + std::to_string(jobs);
    dir.MakeFolder(folder);
    dir.MakeFolder(folder + "/walk");
    dir.Write(folder + "/walk/00.bmp", testing::MakeBmp8(4, 4, {1, 2, 3}));
    // Large enough for threads of their own, but for p5.
    for (int i = 0; i < 6; ++i) {
      // The sides are 600 to 604, and 5 for the last. Size and first pixel differ from file to
      // file, so outputs swapped between jobs would show.
      const std::int32_t side = i == 5 ? 5 : 600 + i;
      dir.Write(folder + "/p" + std::to_string(i) + ".bmp",
                testing::MakeBmp8(side, side, {static_cast<std::uint8_t>(i), 2, 3}));
    }
    dir.Write(folder + "/p2.bmh", {1});  // replaced by p2.bmp's, then turned back into p2.bmp
    // The signature of a BMP and almost nothing after it, so it is recognised and then refused.
    dir.Write(folder + "/cut.bmp", {'B', 'M', 1});
    // Eleven paths: eight converted, among them p2.bmh and the folder walk, one refused, one
    // missing, and p1.bmp a second time. p2.bmp writes the very file that the next path reads, so
    // these two must keep their order with two jobs as well. Paths are relative, so the messages
    // do not contain the run's folder name.
    runs[jobs - 1] = Cli("-y -j " + std::to_string(jobs) +
                             " p0.bmp p1.bmp cut.bmp p2.bmp p2.bmh missing.bmp p3.bmp walk "
                             "p4.bmp p5.bmp p1.bmp",
                         dir.Path(folder));
    for (const auto& [name, bytes] : testing::Snapshot(dir)) {
      // The folder name is cut off, so "run1/p0.bmh" and "run2/p0.bmh" both become "/p0.bmh" and
      // the two maps can be compared.
      if (name.starts_with(folder + "/")) outputs[jobs - 1][name.substr(folder.size())] = bytes;
    }
  }
  EXPECT_EQ(runs[1].Status, runs[0].Status);
  EXPECT_EQ(runs[0].Status, 1);  // the cut file and the missing one
  EXPECT_EQ(runs[1].Out, runs[0].Out);
  EXPECT_EQ(runs[1].Err, runs[0].Err);
  EXPECT_EQ(outputs[1], outputs[0]);
  EXPECT_TRUE(
      runs[0].Err.ends_with(Summary("8 converted, 0 declined, 1 refused, 2 skipped (1 "
                                    "missing, 1 duplicate, 0 without 00.bmp)")))
      << runs[0].Err;
}

// A running tavrel-cli; killed and reaped if the test ends without waiting.
class Child {
 public:
  // Takes over the process. A pid of -1 from a failed start is accepted, and Started() then tells.
  explicit Child(pid_t pid) : pid_(pid) {}
  ~Child() {
    // The test is needed because kill(-1, ...) would signal every process the user may signal.
    // SIGKILL also ends a child that is still stopped by SIGSTOP, so the wait cannot hang on it.
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // Two owners of one pid would both kill and reap it, and the second might hit an unrelated
  // process that got the number.
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool Started() const { return pid_ > 0; }
  // Call it only after Started() and before Wait(): with pid_ at -1 the signal would go to far
  // more than this child.
  void Signal(int number) const { kill(pid_, number); }

  // Whether `number` waits for the process, not yet handled (Linux).
  bool Pending(int number) const {
    // Linux lists pending signals as hexadecimal masks, where signal n is bit n - 1; SIGINT,
    // number 2, shows as 2. SigPnd is for the thread, ShdPnd for the whole process, where kill()
    // puts its signals. If the process is gone the file cannot be read, and the answer is false.
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    const std::uint64_t bit = std::uint64_t{1} << (number - 1);
    std::string line;
    bool pending = false;
    while (std::getline(status, line)) {
      if (line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0) {
        pending = pending || (std::stoull(line.substr(7), nullptr, 16) & bit) != 0;
      }
    }
    return pending;
  }

  // The exit status, or 128 + the signal that ended it.
  int Wait() {
    int status = 0;
    const pid_t waited = waitpid(pid_, &status, 0);
    // Once reaped, the number may be given to another process, so the destructor must not use it
    // again.
    pid_ = -1;
    if (waited <= 0) return -1;
    // The shell's convention: a process ended by SIGTERM, number 15, gives 143. The result is -1
    // if waiting failed.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_;
};

// The real binary, interrupted by signals while it writes a large output.
class CliSignalTest : public ::testing::Test {
 protected:
  // Starts tavrel-cli with the interrupt signals at their defaults, whatever
  // the test runner ignores.
  pid_t Start(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {TAVREL_CLI_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    // The pointers are taken after the last insertion, since a growing vector would move the
    // strings. The list must end in a null pointer.
    for (std::string& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    // Both files are emptied at each start, so they hold the output of the latest run alone.
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // Ignored signals and the signal mask are inherited through exec; under a runner that ignores
    // SIGHUP, for example, the child might not react to it.
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, number);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    // Without these flags the two signal sets above would have no effect.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    const int failed =
        posix_spawn(&pid, argv[0].c_str(), &files, &attributes, pointers.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    // posix_spawn returns an error number rather than setting errno, so any value but 0 is a
    // failure. The -1 makes Child report that it was not started.
    return failed ? -1 : pid;
  }

  // Whether a temporary file has appeared in the folder, looked for without
  // tripping over files that come and go meanwhile.
  bool WritingIn(const std::string& folder) const {
    // The error code replaces exceptions. An error ends the search with false, which does no harm
    // as the caller asks again.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir.Root() / folder, ec), end; !ec && it != end;
         it.increment(ec)) {
      if (it->path().filename().string().starts_with(TemporaryPrefix)) return true;
    }
    return false;
  }

  // Checks the condition at once and then every 200 microseconds, so that a short-lived state is
  // caught. After two minutes it gives up and returns false, and the test fails instead of
  // hanging.
  static bool WaitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }

  // Must stay above out and err, whose initial values call dir.Path; members are built in the
  // order they are declared.
  TempDir dir;
  std::string out = dir.Path("stdout.txt");
  std::string err = dir.Path("stderr.txt");
};

// A BMH file that unpacks slowly enough, and into a large enough BMP, that
// the test can catch its write. The first signal lets the running conversion
// finish and skips the next path; a second one abandons the write and keeps
// the old output. Either way no temporary file stays.
TEST_F(CliSignalTest, SignalsMidWriteEndTheRunWithoutTemporaryFiles) {
  // 4096 * 8192 pixels of one byte each make 32 MiB to write when it is unpacked.
  const Bytes big = testing::MakeBmp8(4096, 8192, {});
  dir.MakeFolder("source");
  dir.Write("source/big.bmp", big);
  // The program packs the test's input itself. This must have finished before the BMH file is read
  // below.
  Child encoder(Start({dir.Path("source/big.bmp")}));
  ASSERT_TRUE(encoder.Started());
  ASSERT_EQ(encoder.Wait(), 0);
  const Bytes packed = dir.Read("source/big.bmh");

  struct Case {
    std::vector<int> Signals;
    bool KeepsOldOutput;
  };
  for (const Case& c :
       {Case{{SIGTERM}, false}, Case{{SIGINT, SIGINT}, true}, Case{{SIGHUP, SIGTERM}, true}}) {
    std::string name;
    for (const int number : c.Signals) name += std::string(strsignal(number)) + " ";
    SCOPED_TRACE(name);
    // Signal number and count make a separate folder for each case, so the temporary files and
    // outputs of one case are not seen in the next.
    const std::string folder =
        "run" + std::to_string(c.Signals.front()) + std::to_string(c.Signals.size());
    dir.MakeFolder(folder);
    dir.Write(folder + "/a.bmh", packed);
    // Three bytes that no converted BMP could equal, so it is plain afterwards whether the old
    // output was replaced.
    dir.Write(folder + "/a.bmp", {'o', 'l', 'd'});
    dir.Write(folder + "/b.bmh", packed);
    // One path at a time, so that b.bmh is the next path, not one under way.
    Child cli(Start({"-y", "-j", "1", dir.Path(folder + "/a.bmh"), dir.Path(folder + "/b.bmh")}));
    ASSERT_TRUE(cli.Started());
    ASSERT_TRUE(WaitFor([&] { return WritingIn(folder); }));
    // Freezes the program, so that the write cannot finish between the check and the signal. A
    // temporary file still there shows it was stopped in the middle.
    cli.Signal(SIGSTOP);
    ASSERT_EQ(Temporaries(dir).size(), 1u) << "the write ended before the test could stop it";
    // Sent while the program is stopped, the signal stays pending and takes effect once SIGCONT
    // lets it run on.
    cli.Signal(c.Signals[0]);
    cli.Signal(SIGCONT);
    for (std::size_t i = 1; i < c.Signals.size(); ++i) {
      // Two equal signals pending at once merge into one, so a second SIGINT sent too early would
      // be lost. Waiting until the first is no longer pending makes the program see both.
      ASSERT_TRUE(WaitFor([&] { return !cli.Pending(c.Signals[i - 1]); }));
      cli.Signal(c.Signals[i]);
    }
    // The same status for all three cases. Death by SIGTERM would give 143, so in the first case
    // the program must have ended by its own exit.
    EXPECT_EQ(cli.Wait(), 130);
    EXPECT_EQ(Temporaries(dir), std::vector<std::string>{});
    EXPECT_FALSE(dir.Exists(folder + "/b.bmp"));
    if (c.KeepsOldOutput) {
      EXPECT_EQ(dir.Read(folder + "/a.bmp"), (Bytes{'o', 'l', 'd'}));
      // The abandoned write is reported for the output path, not passed over in silence.
      EXPECT_NE(Slurp(err).find(dir.Path(folder + "/a.bmp") + "\nを書き込めません"),
                std::string::npos)
          << Slurp(err);
    } else {
      // After a single signal the running conversion is complete, so the result has the size of
      // the source BMP and not just a part of it.
      EXPECT_EQ(dir.Read(folder + "/a.bmp").size(), big.size());
    }
    // An interrupted run does not print the completion line.
    EXPECT_EQ(Slurp(out), "");
  }
}

}  // namespace
}  // namespace tavrel::cli
