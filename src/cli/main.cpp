#include <cstdio>
#include <string>
#include <vector>

#include "cli_batch.h"
#include "cli_info.h"
#include "cli_options.h"

int main(int argc, char** argv) {
  using namespace tavrel::cli;
  std::string error;
  const auto line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!line) {
    std::fprintf(stderr, "tavrel-cli: %s\nRun with --help for more information.\n", error.c_str());
    return ExitUsage;
  }
  if (!line->Printout.empty()) {
    std::fputs(line->Printout.c_str(), stdout);
    return ExitOk;
  }
  if (line->Info) return RunInfo(*line->Info, stdout, stderr);
  return RunConversions(*line);
}
