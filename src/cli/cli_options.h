#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/options.h"

namespace tavrel::cli {

enum class Answer { Ask, Yes, No };

// `tavrel-cli info [--json] FILE...`
struct InfoRequest {
  bool Json = false;
  std::vector<std::string> Files;
};

struct CommandLine {
  ConvertOptions Options;
  Answer Overwrite = Answer::Ask;
  bool Verify = false;
  bool Quiet = false;
  // Paths converted at a time; 0 for as many as the machine has cores.
  std::size_t Jobs = 0;
  std::vector<std::string> Paths;
  std::optional<InfoRequest> Info;
  // The help or the version, for standard output; nothing else runs then.
  std::string Printout;
};

// The arguments after the program's name, as UTF-8. nullopt with `error` set
// for a usage error.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);

}  // namespace tavrel::cli
