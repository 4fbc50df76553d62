/*
 * Raises real signals in the test process and checks how far each one stops the work. The first
 * interrupt makes the batch convert nothing and questions answer no, even with overwriting set to
 * yes, while a direct write still succeeds. The second makes writes fail and leaves the existing
 * file as it was. The steps build on each other, so their order matters.
 */
#include <gtest/gtest.h>

#include <csignal>

#include "cli/cli_ui.h"
#include "convert/batch.h"
#include "io/files.h"
#include "temp_dir.h"

#ifndef _WIN32
#include <signal.h>
#endif

namespace tavrel::cli {
namespace {

#ifndef _WIN32
// A null new action makes sigaction report the current handler without changing it.
void (*Disposition(int number))(int) {
  struct sigaction current {};
  sigaction(number, nullptr, &current);
  return current.sa_handler;
}
#endif

// Alone in its binary: interrupts and abandoned writes are process-wide and
// stay.
TEST(CliInterruptTest, FirstInterruptStopsTheBatchSecondAbandonsWrites) {
  testing::TempDir dir;
  dir.Write("a.bmp", {'B', 'M'});
  dir.Write("a.bmh", {'o', 'l', 'd'});
  CommandLine line;
  line.Overwrite = Answer::Yes;
  CliUi ui(line, false, stdin, stdout, stderr);
#ifndef _WIN32
  // Started under nohup: a hangup must not stop the batch.
  std::signal(SIGHUP, SIG_IGN);
#endif
  InstallInterruptHandler();
#ifndef _WIN32
  std::raise(SIGHUP);
  EXPECT_FALSE(ui.StopRequested());
#endif

  std::raise(SIGTERM);
  EXPECT_TRUE(ui.StopRequested());
  EXPECT_FALSE(ui.AskOverwrite("x", QuestionKind::Information));
  const BatchResult result = RunBatch({dir.Path("a.bmp")}, ui);
  EXPECT_TRUE(result.Stopped);
  EXPECT_EQ(result.Converted + result.Refused, 0);
  const Bytes bytes = {'n', 'e', 'w'};
  ASSERT_EQ(WriteFileAtomic(dir.Path("a.bmh"), bytes), FileStatus::Ok);

  std::raise(SIGINT);
  EXPECT_EQ(WriteFileAtomic(dir.Path("a.bmh"), Bytes{'x'}), FileStatus::CannotWrite);
  EXPECT_EQ(dir.Read("a.bmh"), bytes);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.bmh", "a.bmp"}));
#ifndef _WIN32
  // Both signals are back to their default action, so a further one ends the process.
  EXPECT_EQ(Disposition(SIGINT), SIG_DFL);
  EXPECT_EQ(Disposition(SIGTERM), SIG_DFL);
  EXPECT_EQ(Disposition(SIGHUP), SIG_IGN);
#endif
}

}  // namespace
}  // namespace tavrel::cli
