#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "batch.h"
#include "cli_options.h"
#include "cli_ui.h"
#include "platform.h"

namespace {
constexpr int ExitOk = 0;
constexpr int ExitRefused = 1;
constexpr int ExitUsage = 2;
constexpr int ExitInterrupted = 130;

// The batch joins a BMP file's directory part with "00.bmp" as it stands; a
// bare file name has none, so every path is made absolute first, the way a
// window hands them over.
std::vector<std::string> AbsolutePaths(const std::vector<std::string>& paths) {
  std::vector<std::string> result;
  result.reserve(paths.size());
  for (const std::string& path : paths) {
    const std::filesystem::path given(std::u8string(path.begin(), path.end()));
    std::error_code ec;
    const std::filesystem::path absolute =
        path.empty() || given.is_absolute() ? given : std::filesystem::absolute(given, ec);
    const std::u8string text = ec ? given.u8string() : absolute.u8string();
    result.emplace_back(text.begin(), text.end());
  }
  return result;
}
}  // namespace

int main(int argc, char** argv) {
  using namespace tavrel::cli;
  PrepareStandardStreams();
  std::string error;
  const auto line = ParseCommandLine(CommandLineArguments(argc, argv), error);
  if (!line) {
    WriteText(stderr, "tavrel-cli: " + error + "\n\n" + Usage);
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
  const bool interactive = IsTerminal(stdin);
  CliUi ui(*line, interactive, stdin, stdout, stderr);
  const tavrel::BatchResult result = tavrel::RunBatch(AbsolutePaths(NativePaths(line->Paths)), ui);
  if (result.Stopped) {
    std::fputs("tavrel-cli: interrupted\n", stderr);
    return ExitInterrupted;
  }
  return result.Refused > 0 ? ExitRefused : ExitOk;
}
