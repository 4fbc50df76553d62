#include <cstdio>
#include <string>
#include <vector>

#include "batch.h"
#include "cli_options.h"
#include "cli_paths.h"
#include "cli_ui.h"
#include "platform.h"

namespace {
constexpr int ExitOk = 0;
constexpr int ExitRefused = 1;
constexpr int ExitUsage = 2;
constexpr int ExitInterrupted = 130;
}  // namespace

int main(int argc, char** argv) {
  using namespace tavrel::cli;
  PrepareStandardStreams();
  std::string error;
  const auto line = ParseCommandLine(CommandLineArguments(argc, argv), error);
  if (!line) {
    WriteText(stderr, "tavrel-cli: " + error + "\n\n" + Usage);
    return ExitUsage;
  }
  if (line->ShowHelp) {
    std::fputs(Usage, stdout);
    return ExitOk;
  }
  if (line->ShowVersion) {
    std::puts("tavrel-cli " TAVREL_VERSION);
    return ExitOk;
  }

  InstallInterruptHandler();
  const bool interactive = IsTerminal(stdin);
  CliUi ui(*line, interactive, stdin, stdout, stderr);
  const tavrel::BatchResult result = tavrel::RunBatch(BatchPaths(NativePaths(line->Paths)), ui);
  if (result.Stopped) {
    std::fputs("tavrel-cli: interrupted\n", stderr);
    return ExitInterrupted;
  }
  return result.Refused > 0 ? ExitRefused : ExitOk;
}
