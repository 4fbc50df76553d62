#include <cstdio>
#include <string>
#include <vector>

#include "batch.h"
#include "cli_options.h"
#include "cli_paths.h"
#include "cli_ui.h"

#ifdef _WIN32
#include <io.h>
#define TAVREL_ISATTY _isatty
#define TAVREL_FILENO _fileno
#else
#include <unistd.h>
#define TAVREL_ISATTY isatty
#define TAVREL_FILENO fileno
#endif

namespace {
constexpr int ExitOk = 0;
constexpr int ExitRefused = 1;
constexpr int ExitUsage = 2;
constexpr int ExitInterrupted = 130;
}  // namespace

int main(int argc, char** argv) {
  using namespace tavrel::cli;
  std::string error;
  const auto line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!line) {
    std::fprintf(stderr, "tavrel-cli: %s\n\n%s", error.c_str(), Usage);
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
  const bool interactive = TAVREL_ISATTY(TAVREL_FILENO(stdin)) != 0;
  CliUi ui(*line, interactive, stdin, stdout, stderr);
  const tavrel::BatchResult result = tavrel::RunBatch(BatchPaths(line->Paths), ui);
  if (result.Stopped) {
    std::fputs("tavrel-cli: interrupted\n", stderr);
    return ExitInterrupted;
  }
  return result.Refused > 0 ? ExitRefused : ExitOk;
}
