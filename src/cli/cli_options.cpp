#include "cli/cli_options.h"

#include <CLI/CLI.hpp>

namespace tavrel::cli {
namespace {

constexpr const char* Description =
    "Converts 256-colour BMP files to BMH, BMH files back to BMP, frame folders to TIL\n"
    "and TIL files back to frame folders, each beside its source, as a drop on the\n"
    "window would; or tells what a BMP, BMH or TIL file holds (info).";

constexpr const char* Footer =
    "Messages go to standard error, with the texts the window shows; a progress line\n"
    "runs there when it is a terminal, and a summary ends every batch. \"終了しました\"\n"
    "goes to standard output. Ctrl+C, SIGTERM and SIGHUP stop the batch before its\n"
    "next path; a second one abandons the running write, leaving the old output.\n"
    "A file named \"info\" is given as ./info.\n"
    "\n"
    "Exit status: 0 when every conversion succeeded or was declined, 1 when one was\n"
    "refused or failed or a named path does not exist or gives nothing to convert (a\n"
    "folder without 00.bmp), 2 for a usage error, 130 when interrupted.";

constexpr const char* InfoFooter =
    "Exit status: 0 when every file was read and is sound, 1 when one could not be\n"
    "read or is damaged (the description goes as far as the file is sound, then says\n"
    "where and why it is not), 2 for a usage error.";

// More paths at a time than any machine has cores gains nothing.
constexpr std::size_t MaxJobs = 256;

// Options and headings stay narrow enough for an 80-column terminal.
constexpr std::size_t OptionColumn = 22;

void DefineConvert(CLI::App& app, CommandLine& line, CLI::Option*& yes, CLI::Option*& no) {
  app.add_flag_callback(
      "--til", [&line] { line.Options.ToBmh = false; },
      "TIL mode: a folder (or a BMP file in it) becomes folder.til");
  app.add_flag_callback(
      "--no-compress", [&line] { line.Options.Til.Compress = false; },
      "TIL data blocks raw (default: packed)");
  app.add_flag("--fixed", line.Options.Til.FixedFrame, "fixed-frame TIL variant (48x96 frames)");
  yes = app.add_flag_callback(
      "-y,--yes", [&line] { line.Overwrite = Answer::Yes; },
      "answer Yes to every overwrite question");
  no = app.add_flag_callback(
      "-n,--no", [&line] { line.Overwrite = Answer::No; },
      "answer No to every overwrite question (neither: ask on a terminal, else No)");
  app.add_flag("--verify", line.Verify,
               "read each output back, compare it before it replaces anything");
  app.add_flag("-q,--quiet", line.Quiet, "no progress line");
  app.add_option("-j,--jobs", line.Jobs,
                 "paths converted at a time (default: the cores; 1 where a question may come)")
      ->type_name("N")
      ->check(CLI::Range(std::size_t{1}, MaxJobs).description(""));
  app.add_option("PATH", line.Paths, "files and folders to convert")->type_name("");
}

void DefineInfo(CLI::App& app, InfoRequest& info) {
  CLI::App* command =
      app.add_subcommand("info", "what a BMP, BMH or TIL file holds, without converting it");
  command->add_flag("--json", info.Json, "one JSON object per file, one per line");
  command->add_option("FILE", info.Files, "files to describe")->required()->type_name("");
  command->footer(InfoFooter);
}

}  // namespace

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
  CommandLine line;
  InfoRequest info;
  CLI::App app(Description, "tavrel-cli");
  app.get_formatter()->column_width(OptionColumn);
  app.footer(Footer);
  app.set_version_flag("--version", "tavrel-cli " TAVREL_VERSION);
  CLI::Option* yes = nullptr;
  CLI::Option* no = nullptr;
  DefineConvert(app, line, yes, no);
  DefineInfo(app, info);
  app.require_subcommand(0, 1);

  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    line.Printout = app.help();
    return line;
  } catch (const CLI::CallForVersion&) {
    line.Printout = app.version() + "\n";
    return line;
  } catch (const CLI::ParseError& e) {
    error = e.what();
    return std::nullopt;
  }
  if (yes->count() > 0 && no->count() > 0) {
    error = "--yes and --no exclude each other";
    return std::nullopt;
  }
  if (app.got_subcommand("info")) {
    line.Info = std::move(info);
    return line;
  }
  if (line.Paths.empty()) {
    error = "no PATH given";
    return std::nullopt;
  }
  return line;
}

}  // namespace tavrel::cli
