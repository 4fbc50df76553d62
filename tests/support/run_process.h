#pragma once

#include <string>
#include <vector>

namespace tavrel::testing {

struct ProcessRun {
  int Status;  // the exit code; -1 when the process did not exit on its own
  std::string Out;
  std::string Err;
};

// Runs `program` with `args` (UTF-8, passed as they are, no shell between) in
// `workingFolder`, standard input from the null device, and collects its
// standard output and error through files in `scratchFolder`.
ProcessRun RunProcess(const std::string& program, const std::vector<std::string>& args,
                      const std::string& workingFolder, const std::string& scratchFolder);

}  // namespace tavrel::testing
