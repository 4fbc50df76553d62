/*
 * Turns a parsed command line into a finished batch and a batch result into an exit status. The
 * progress line is built before the CliUi that keeps a pointer to it, and the reader before the
 * Conversions that may use it, so both outlive RunBatch.
 */
#include "cli/cli_batch.h"

#include <algorithm>
#include <thread>

#include "cli/cli_progress.h"
#include "cli/cli_texts.h"
#include "cli/cli_ui.h"
#include "cli/platform.h"

namespace tavrel::cli {

std::string Summary(const BatchResult& result) { return words::Summary(result); }

int ExitStatus(const BatchResult& result) {
  // An interrupt outranks failures: a stopped run gives 130 even when paths were refused before.
  if (result.Stopped) return ExitInterrupted;
  // A named path that gives nothing to convert fails the run as a missing one does.
  return result.Refused > 0 || result.Missing > 0 || result.NoFirstFrame > 0 ? ExitFailed : ExitOk;
}

std::size_t Jobs(const CommandLine& line) {
  if (line.Jobs > 0) return line.Jobs;
  // hardware_concurrency may return 0 when the count is unknown; one job is the least.
  return std::max(1u, std::thread::hardware_concurrency());
}

int RunConversions(const CommandLine& line) {
  InstallInterruptHandler();
  const bool interactive = IsTerminal(stdin);
  ProgressLine progress(stderr, IsTerminal(stderr) && !line.Quiet, TerminalColumns(stderr));
  CliUi ui(line, interactive, stdin, stdout, stderr, &progress);
  const OutputReader reader;
  Conversions conversions(line.Verify ? &reader : nullptr);
  const BatchResult result = RunBatch(NativePaths(line.Paths), ui, conversions, Jobs(line));
  progress.Clear();
  WriteText(stderr, Summary(result) + "\n");
  if (result.Stopped) WriteText(stderr, std::string(words::Interrupted) + "\n");
  BatchEnded();
  return ExitStatus(result);
}

}  // namespace tavrel::cli
