#pragma once

#include <optional>
#include <string>
#include <vector>

#include "options.h"

namespace tavrel::cli {

enum class Answer { Ask, Yes, No };

struct CommandLine {
  ConvertOptions Options;
  Answer Overwrite = Answer::Ask;
  std::vector<std::string> Paths;
  bool ShowHelp = false;
  bool ShowVersion = false;
};

// nullopt with `error` set for a usage error.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);

extern const char* const Usage;

}  // namespace tavrel::cli
