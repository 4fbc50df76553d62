#include "cli_options.h"

namespace tavrel::cli {

const char* const Usage =
    "usage: tavrel-cli [OPTIONS] PATH...\n"
    "Converts 256-colour BMP files to BMH, BMH files back to BMP, frame folders to TIL\n"
    "and TIL files back to frame folders, each beside its source.\n"
    "\n"
    "  --til           TIL mode: a folder or any BMP file in it becomes folder.til\n"
    "                  (default: BMH mode, BMP files become .bmh)\n"
    "  --no-compress   TIL data blocks raw (default: packed)\n"
    "  --fixed         fixed-frame TIL variant (48x96 frames)\n"
    "  -y, --yes       answer Yes to every overwrite question\n"
    "  -n, --no        answer No to every overwrite question\n"
    "                  (neither: ask on the terminal when stdin is one, else answer No)\n"
    "  -h, --help      show this help\n"
    "      --version   show the version\n"
    "\n"
    "Ctrl+C, SIGTERM and SIGHUP stop the batch before its next path; a second one\n"
    "abandons the running write, leaving the old output as it was.\n"
    "\n"
    "Exit status: 0 when nothing was refused or failed, 1 when a conversion was,\n"
    "2 for a usage error, 130 when interrupted.\n";

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
  CommandLine line;
  bool optionsEnded = false;
  bool answered = false;
  for (const std::string& arg : args) {
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      line.Paths.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--til") {
      line.Options.ToBmh = false;
    } else if (arg == "--no-compress") {
      line.Options.Compress = false;
    } else if (arg == "--fixed") {
      line.Options.FixedFrame = true;
    } else if (arg == "-y" || arg == "--yes" || arg == "-n" || arg == "--no") {
      const Answer answer = (arg == "-y" || arg == "--yes") ? Answer::Yes : Answer::No;
      if (answered && answer != line.Overwrite) {
        error = "--yes and --no exclude each other";
        return std::nullopt;
      }
      answered = true;
      line.Overwrite = answer;
    } else if (arg == "-h" || arg == "--help") {
      line.ShowHelp = true;
    } else if (arg == "--version") {
      line.ShowVersion = true;
    } else {
      error = "unknown option " + arg;
      return std::nullopt;
    }
  }
  if (line.Paths.empty() && !line.ShowHelp && !line.ShowVersion) {
    error = "no PATH given";
    return std::nullopt;
  }
  return line;
}

}  // namespace tavrel::cli
