#include "cli_batch.h"

#include <cstdio>

#include "cli_paths.h"
#include "cli_progress.h"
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

namespace tavrel::cli {

std::string Summary(const BatchResult& result) {
  return "tavrel-cli: " + std::to_string(result.Converted) + " converted, " +
         std::to_string(result.Declined) + " declined, " + std::to_string(result.Refused) +
         " refused, " + std::to_string(result.Skipped()) + " skipped (" +
         std::to_string(result.Missing) + " missing, " + std::to_string(result.Duplicates) +
         " duplicate, " + std::to_string(result.NoFirstFrame) + " without 00.bmp)";
}

int ExitStatus(const BatchResult& result) {
  if (result.Stopped) return ExitInterrupted;
  return result.Refused > 0 || result.Missing > 0 ? ExitFailed : ExitOk;
}

int RunConversions(const CommandLine& line) {
  InstallInterruptHandler();
  const bool interactive = TAVREL_ISATTY(TAVREL_FILENO(stdin)) != 0;
  const bool terminal = TAVREL_ISATTY(TAVREL_FILENO(stderr)) != 0;
  ProgressLine progress(stderr, terminal && !line.Quiet, TerminalColumns());
  CliUi ui(line, interactive, stdin, stdout, stderr, &progress);
  const OutputReader reader;
  Conversions conversions(line.Verify ? &reader : nullptr);
  const BatchResult result = RunBatch(BatchPaths(line.Paths), ui, conversions);
  progress.Clear();
  std::fprintf(stderr, "%s\n", Summary(result).c_str());
  if (result.Stopped) std::fputs("tavrel-cli: interrupted\n", stderr);
  return ExitStatus(result);
}

}  // namespace tavrel::cli
