/*
 * Defines the options with CLI11 and turns the arguments into a CommandLine, a text to print, or
 * an error. The parser writes straight into the local line and info objects through references, so
 * they are declared before it and read only after parsing. Rules that span several options are
 * checked by hand afterwards.
 */
#include "cli/cli_options.h"

#include <CLI/CLI.hpp>

#include "cli/cli_texts.h"

namespace tavrel::cli {
namespace {

// More paths at a time than any machine has cores gains nothing.
constexpr std::size_t MaxJobs = 256;

// Options and headings stay narrow enough for an 80-column terminal.
constexpr std::size_t OptionColumn = 22;

// Hands the two overwrite options back to the caller, which needs their counts: both callbacks set
// the same Overwrite field, so its value can't tell that both were given.
void DefineConvert(CLI::App& app, CommandLine& line, CLI::Option*& yes, CLI::Option*& no) {
  app.add_flag_callback(
      "--til", [&line] { line.Options.ToBmh = false; }, words::TilHelp);
  app.add_flag_callback(
      "--no-compress", [&line] { line.Options.Til.Compress = false; }, words::NoCompressHelp);
  app.add_flag("--fixed", line.Options.Til.FixedFrame, words::FixedHelp);
  yes = app.add_flag_callback(
      "-y,--yes", [&line] { line.Overwrite = Answer::Yes; }, words::YesHelp);
  no = app.add_flag_callback(
      "-n,--no", [&line] { line.Overwrite = Answer::No; }, words::NoHelp);
  app.add_flag("--verify", line.Verify, words::VerifyHelp);
  app.add_flag("-q,--quiet", line.Quiet, words::QuietHelp);
  // The range starts at 1, so a typed 0 is a usage error and 0 in Jobs keeps meaning that no
  // number was given.
  app.add_option("-j,--jobs", line.Jobs, words::JobsHelp)
      ->type_name("N")
      ->check(CLI::Range(std::size_t{1}, MaxJobs).description(""));
  app.add_option("PATH", line.Paths, words::PathsHelp)->type_name("");
}

void DefineInfo(CLI::App& app, InfoRequest& info) {
  CLI::App* command = app.add_subcommand("info", words::InfoHelp);
  command->add_flag("--json", info.Json, words::JsonHelp);
  command->add_option("FILE", info.Files, words::FilesHelp)->required()->type_name("");
  command->footer(words::InfoFooter);
}

}  // namespace

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
  CommandLine line;
  InfoRequest info;
  CLI::App app(words::Description, "tavrel-cli");
  app.get_formatter()->column_width(OptionColumn);
  app.footer(words::Footer);
  app.set_version_flag("--version", "tavrel-cli " TAVREL_VERSION);
  CLI::Option* yes = nullptr;
  CLI::Option* no = nullptr;
  DefineConvert(app, line, yes, no);
  DefineInfo(app, info);
  app.require_subcommand(0, 1);

  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  // CLI11 reports help and version by throwing types derived from ParseError, so their handlers
  // must stand before the general one, or --help would end as a usage error.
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
    error = words::YesAndNo;
    return std::nullopt;
  }
  // This comes before the PATH test, since info has no PATH of its own. For the same reason PATH
  // is not marked required above.
  if (app.got_subcommand("info")) {
    line.Info = std::move(info);
    return line;
  }
  if (line.Paths.empty()) {
    error = words::NoPath;
    return std::nullopt;
  }
  return line;
}

}  // namespace tavrel::cli
