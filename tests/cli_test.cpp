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

#include "bmp_fixture.h"
#include "cli_options.h"
#include "cli_paths.h"
#include "cli_ui.h"
#include "folder_snapshot.h"
#include "temp_dir.h"

extern char** environ;

namespace tavrel::cli {
namespace {
using testing::TempDir;
using testing::Temporaries;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ParseCommandLineTest, ReadsOptionsAndPathsInOrder) {
  std::string error;
  const auto line =
      ParseCommandLine({"--til", "b", "--no-compress", "--fixed", "-y", "--", "--a", "-"}, error);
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
    std::fclose(err);
    EXPECT_EQ(std::string(errText), "/x.bmh\nは存在します。上書きしますか [y/N] " +
                                        std::string(typed.empty() ? "\n" : ""));
    std::free(errText);
    std::fclose(in);
  }
}

// Paths that name no file of this machine's build folder, so the working
// folder does not matter.
TEST(BatchPathTest, DropsTrailingSeparatorsAndDotsAndNamesImplicitFolders) {
  TempDir dir;
  dir.MakeFolder("walk");
  const std::string root = dir.Path();
  const std::string name = dir.Root().filename().string();
  struct Case {
    std::string Typed;
    std::string Expected;
  };
  for (const Case& c : std::vector<Case>{
           {root + "/walk/", root + "/walk"},
           {root + "/walk//", root + "/walk"},
           {root + "/walk/.", root + "/walk"},
           {root + "/walk/././/", root + "/walk"},
           {root + "/walk/./00.bmp", root + "/walk/00.bmp"},
           {root + "/walk/00.bmp/", root + "/walk/00.bmp"},
           {root + "/walk/..", root + "/walk/../../" + name},
           {root + "/walk/../a.bmp", root + "/walk/../../" + name + "/a.bmp"},
           {root + "/missing/../a.bmp", root + "/missing/../a.bmp"},
           {"/", "/"},
           {"/.", "/"},
           {"", ""},
       }) {
    EXPECT_EQ(BatchPath(c.Typed), c.Expected) << c.Typed;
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

  // Runs a shell script with tavrel-cli's output captured; "cli" in it is
  // the program.
  Run Shell(const std::string& script) {
    const std::string out = dir.Path("stdout.txt");
    const std::string err = dir.Path("stderr.txt");
    const std::string command = "cli='" + std::string(TAVREL_CLI_PATH) + "'; (" + script +
                                ") </dev/null >'" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    Run run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
    std::remove(out.c_str());
    std::remove(err.c_str());
    return run;
  }

  Run Cli(const std::string& args, const std::string& workingFolder = ".") {
    return Shell("cd '" + workingFolder + "' && \"$cli\" " + args);
  }

  void MakeFrames() const {
    dir.MakeFolder("walk");
    dir.Write("walk/00.bmp", testing::MakeBmp8(4, 4, {1, 2, 3}));
    dir.Write("walk/01.bmp", testing::MakeBmp8(4, 4, {0, 0, 5}));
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
  EXPECT_EQ(run.Out, "終了しました\n");
  EXPECT_EQ(run.Err, "tavrel-cli: warning: skipped " + dir.Path("missing.bmp") +
                         " (no such file)\n" + dir.Path("notes.txt") +
                         "\nは画像ファイルではありません\n");
}

TEST_F(CliRunTest, RelativePathsAreTakenFromTheWorkingFolder) {
  MakeFrames();
  Run run = Cli("--til 01.bmp", dir.Path("walk"));
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(dir.Exists("walk.til"));
  run = Cli("walk/00.bmp", dir.Path());
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(dir.Exists("walk/00.bmh"));
}

// However the folder is typed, its TIL file lands beside it and comes back
// into it.
TEST_F(CliRunTest, AFolderTypedWithTrailingSeparatorsOrDotsIsTheFolder) {
  MakeFrames();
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
    EXPECT_EQ(dir.List(),
              (std::vector<std::string>{"walk", "walk.til", "walk/00.bmp", "walk/01.bmp"}));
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
  const std::string level(250, 'd');
  const std::string down = "for i in $(seq 20); do mkdir " + level + " && cd -P " + level +
                           " || exit 99; done && cp -R " + Q("fixture") + "/. . && ";
  const Run run = Shell("cd " + Q("") + " && " + down +
                        "\"$cli\" a.bmp && \"$cli\" --til walk/ && cd -P walk && "
                        "\"$cli\" -y --til 01.bmp && cd -P .. && ls -A . walk > " +
                        Q("listing.txt"));
  std::system(("rm -rf " + Q(level)).c_str());
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "../walk.til\nファイルは存在します。上書きしますか？: yes\n");
  EXPECT_EQ(Slurp(dir.Path("listing.txt")),
            ".:\na.bmh\na.bmp\nwalk\nwalk.til\n\nwalk:\n00.bmp\n01.bmp\n");
}

TEST_F(CliRunTest, UsageErrorsExitWithTwo) {
  EXPECT_EQ(Cli("").Status, 2);
  EXPECT_EQ(Cli("--what " + Q("a.bmp")).Status, 2);
  const Run help = Cli("--help");
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Out.find("usage: tavrel-cli"), std::string::npos);
}

// A running tavrel-cli; killed and reaped if the test ends without waiting.
class Child {
 public:
  explicit Child(pid_t pid) : pid_(pid) {}
  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool Started() const { return pid_ > 0; }
  void Signal(int number) const { kill(pid_, number); }

  // Whether `number` waits for the process, not yet handled (Linux).
  bool Pending(int number) const {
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
    pid_ = -1;
    if (waited <= 0) return -1;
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
    for (std::string& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, number);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    const int failed =
        posix_spawn(&pid, argv[0].c_str(), &files, &attributes, pointers.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    return failed ? -1 : pid;
  }

  // Whether a temporary file has appeared in the folder, looked for without
  // tripping over files that come and go meanwhile.
  bool WritingIn(const std::string& folder) const {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir.Root() / folder, ec), end; !ec && it != end;
         it.increment(ec)) {
      if (it->path().filename().string().starts_with(TemporaryPrefix)) return true;
    }
    return false;
  }

  static bool WaitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }

  TempDir dir;
  std::string out = dir.Path("stdout.txt");
  std::string err = dir.Path("stderr.txt");
};

// A BMH file that unpacks slowly enough, and into a large enough BMP, that
// the test can catch its write. The first signal lets the running conversion
// finish and skips the next path; a second one abandons the write and keeps
// the old output. Either way no temporary file stays.
TEST_F(CliSignalTest, SignalsMidWriteEndTheRunWithoutTemporaryFiles) {
  const Bytes big = testing::MakeBmp8(4096, 8192, {});
  dir.MakeFolder("source");
  dir.Write("source/big.bmp", big);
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
    const std::string folder =
        "run" + std::to_string(c.Signals.front()) + std::to_string(c.Signals.size());
    dir.MakeFolder(folder);
    dir.Write(folder + "/a.bmh", packed);
    dir.Write(folder + "/a.bmp", {'o', 'l', 'd'});
    dir.Write(folder + "/b.bmh", packed);
    Child cli(Start({"-y", dir.Path(folder + "/a.bmh"), dir.Path(folder + "/b.bmh")}));
    ASSERT_TRUE(cli.Started());
    ASSERT_TRUE(WaitFor([&] { return WritingIn(folder); }));
    cli.Signal(SIGSTOP);
    ASSERT_EQ(Temporaries(dir).size(), 1u) << "the write ended before the test could stop it";
    cli.Signal(c.Signals[0]);
    cli.Signal(SIGCONT);
    for (std::size_t i = 1; i < c.Signals.size(); ++i) {
      ASSERT_TRUE(WaitFor([&] { return !cli.Pending(c.Signals[i - 1]); }));
      cli.Signal(c.Signals[i]);
    }
    EXPECT_EQ(cli.Wait(), 130);
    EXPECT_EQ(Temporaries(dir), std::vector<std::string>{});
    EXPECT_FALSE(dir.Exists(folder + "/b.bmp"));
    if (c.KeepsOldOutput) {
      EXPECT_EQ(dir.Read(folder + "/a.bmp"), (Bytes{'o', 'l', 'd'}));
      EXPECT_NE(Slurp(err).find(dir.Path(folder + "/a.bmp") + "\nを書き込めません"),
                std::string::npos)
          << Slurp(err);
    } else {
      EXPECT_EQ(dir.Read(folder + "/a.bmp").size(), big.size());
    }
    EXPECT_EQ(Slurp(out), "");
  }
}

}  // namespace
}  // namespace tavrel::cli
