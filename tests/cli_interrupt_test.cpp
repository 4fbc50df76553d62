#include <gtest/gtest.h>

#include <csignal>

#include "batch.h"
#include "cli_ui.h"
#include "temp_dir.h"

namespace tavrel::cli {
namespace {

// Alone in its binary: the interrupt flag is process-wide and stays set.
TEST(CliInterruptTest, CtrlCStopsTheBatchBeforeItsNextPathAndDeclinesQuestions) {
  testing::TempDir dir;
  dir.Write("a.bmp", {'B', 'M'});
  CommandLine line;
  line.Overwrite = Answer::Yes;
  CliUi ui(line, false, stdin, stdout, stderr);
  InstallInterruptHandler();
  EXPECT_FALSE(ui.StopRequested());
  std::raise(SIGINT);
  EXPECT_TRUE(ui.StopRequested());
  EXPECT_FALSE(ui.AskOverwrite("x", QuestionKind::Information));
  const BatchResult result = RunBatch({dir.Path("a.bmp")}, ui);
  EXPECT_TRUE(result.Stopped);
  EXPECT_EQ(result.Converted + result.Refused, 0);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"a.bmp"});
}

}  // namespace
}  // namespace tavrel::cli
