#include <cstdio>
#include <string>
#include <vector>

#include "cli_batch.h"
#include "cli_info.h"
#include "cli_options.h"
#include "platform.h"

int main(int argc, char** argv) {
  using namespace tavrel::cli;
  PrepareStandardStreams();
  std::string error;
  const auto line = ParseCommandLine(CommandLineArguments(argc, argv), error);
  if (!line) {
    WriteText(stderr, "tavrel-cli: " + error + "\nRun with --help for more information.\n");
    return ExitUsage;
  }
  if (!line->Printout.empty()) {
    WriteText(stdout, line->Printout);
    return ExitOk;
  }
  if (line->Info) return RunInfo(*line->Info, stdout, stderr);
  return RunConversions(*line);
}
