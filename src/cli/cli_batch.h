#pragma once

#include <string>

#include "cli/cli_options.h"
#include "convert/batch.h"

namespace tavrel::cli {

inline constexpr int ExitOk = 0;
inline constexpr int ExitFailed = 1;
inline constexpr int ExitUsage = 2;
inline constexpr int ExitInterrupted = 130;

// The line that ends every batch on standard error.
std::string Summary(const BatchResult& result);

// 1 when a conversion was refused or failed or a named path does not exist.
int ExitStatus(const BatchResult& result);

// Runs the batch of `line.Paths` with the terminal as its person.
int RunConversions(const CommandLine& line);

}  // namespace tavrel::cli
