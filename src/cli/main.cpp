#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/cli_batch.h"
#include "cli/cli_info.h"
#include "cli/cli_options.h"
#include "cli/cli_texts.h"
#include "cli/platform.h"

namespace {

int Run(int argc, char** argv) {
  using namespace tavrel::cli;
  std::string error;
  const auto line = ParseCommandLine(CommandLineArguments(argc, argv), error);
  if (!line) {
    WriteText(stderr, words::UsageError(error));
    return ExitUsage;
  }
  if (!line->Printout.empty()) {
    WriteText(stdout, line->Printout);
    return ExitOk;
  }
  if (line->Info) return RunInfo(*line->Info, stdout, stderr);
  return RunConversions(*line);
}

}  // namespace

// A conversion's failures are the batch's to report; what escapes outside
// one (memory for the paths themselves) ends the run with a line, not an abort.
int main(int argc, char** argv) {
  using namespace tavrel::cli;
  PrepareStandardStreams();
  try {
    return Run(argc, argv);
  } catch (const std::exception& failure) {
    WriteText(stderr, std::string(words::Program) + failure.what() + "\n");
    return ExitFailed;
  }
}
