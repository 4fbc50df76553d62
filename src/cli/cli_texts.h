/*
 * Supplies the fixed texts and line builders for the help, the usage errors, the notes and summary
 * on standard error, the overwrite question and the info output. The builders put Program or
 * Warning in front and return the finished line. Apart from UsageError they leave the final line
 * break to the caller, so a new one should do the same. Everything is inline, so that several
 * source files can include the header without clashing definitions.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/batch.h"
#include "formats/file_kind.h"

// tavrel-cli's own words, as a person reads them on a terminal; the
// conversions' messages are the window's (base/messages.h).
namespace tavrel::cli::words {

// --- The command line --------------------------------------------------------

inline constexpr const char* Description =
    "Converts 256-colour BMP files to BMH, BMH files back to BMP, frame folders to TIL\n"
    "and TIL files back to frame folders, each beside its source, as a drop on the\n"
    "window would; or tells what a BMP, BMH or TIL file holds (info).";

// The exit numbers repeat the constants in cli_batch.h and the choices made in ExitStatus; a
// change to one needs the other. The word info is taken as the subcommand, which is why a file of
// that name needs "./" before it.
inline constexpr const char* Footer =
    "Messages go to standard error, with the texts the window shows; a progress line\n"
    "runs there when it is a terminal, and a summary ends every batch. \"終了しました\"\n"
    "goes to standard output. Ctrl+C, SIGTERM and SIGHUP stop the batch before its\n"
    "next path; a second one abandons the running write, leaving the old output.\n"
    "A file named \"info\" is given as ./info.\n"
    "\n"
    "Exit status: 0 when every conversion succeeded or was declined, 1 when one was\n"
    "refused or failed or a named path does not exist or gives nothing to convert (a\n"
    "folder without 00.bmp), 2 for a usage error, 130 when interrupted.";

// RunInfo keeps this promise: an unreadable or damaged file sets 1, and the files after it are
// still described.
inline constexpr const char* InfoFooter =
    "Exit status: 0 when every file was read and is sound, 1 when one could not be\n"
    "read or is damaged (the description goes as far as the file is sound, then says\n"
    "where and why it is not), 2 for a usage error.";

inline constexpr const char* TilHelp =
    "TIL mode: a folder (or a BMP file in it) becomes folder.til";
// Packed is what holds when the flag is absent; the flag can only switch compression off.
inline constexpr const char* NoCompressHelp = "TIL data blocks raw (default: packed)";
inline constexpr const char* FixedHelp = "fixed-frame TIL variant (48x96 frames)";
inline constexpr const char* YesHelp = "answer Yes to every overwrite question";
// The part in brackets tells what AskOverwrite does while the answer is still Ask: it puts the
// question if standard input is a terminal, and otherwise takes No.
inline constexpr const char* NoHelp =
    "answer No to every overwrite question (neither: ask on a terminal, else No)";
inline constexpr const char* VerifyHelp =
    "read each output back, compare it before it replaces anything";
inline constexpr const char* QuietHelp = "no progress line";
// A missing number leaves Jobs at 0, which the batch replaces with the number of cores.
inline constexpr const char* JobsHelp =
    "paths converted at a time (default: the cores; 1 where a question may come)";
inline constexpr const char* PathsHelp = "files and folders to convert";
inline constexpr const char* InfoHelp = "what a BMP, BMH or TIL file holds, without converting it";
inline constexpr const char* JsonHelp = "one JSON object per file, one per line";
inline constexpr const char* FilesHelp = "files to describe";

// Used after parsing has succeeded, when both options turn out to have been given.
inline constexpr std::string_view YesAndNo = "--yes and --no exclude each other";
inline constexpr std::string_view NoPath = "no PATH given";

// --- Lines on standard error -------------------------------------------------

inline constexpr std::string_view Program = "tavrel-cli: ";
// Begins with the same name as Program, so that warnings and other lines can be picked out by one
// prefix.
inline constexpr std::string_view Warning = "tavrel-cli: warning: ";

// Unlike the other builders it ends with a line break, as it is two lines long; a caller that adds
// one gets an empty line.
inline std::string UsageError(std::string_view error) {
  return std::string(Program) + std::string(error) + "\nRun with --help for more information.\n";
}

inline constexpr std::string_view Interrupted = "tavrel-cli: interrupted";

inline std::string CannotRead(std::string_view name) {
  return std::string(Program) + "cannot read " + std::string(name);
}

// Why a path was passed over.
inline std::string_view Describe(SkipReason reason) {
  // Without a default case, compilers that check switches over enums can point out a reason added
  // later. A value that matches no case falls through to the plain "skipped".
  switch (reason) {
    case SkipReason::Missing:
      return "no such file";
    case SkipReason::NoFirstFrame:
      return "no first frame file 00.bmp";
    case SkipReason::Duplicate:
      return "already in this batch";
  }
  return "skipped";
}

// For a missing a.bmp this gives "tavrel-cli: warning: skipped a.bmp (no such file)".
inline std::string Skipped(std::string_view path, SkipReason reason) {
  return std::string(Warning) + "skipped " + std::string(path) + " (" +
         std::string(Describe(reason)) + ")";
}

inline std::string OldFramesRemoved(std::string_view folder, std::string_view first,
                                    std::string_view last, std::uint32_t count) {
  // With a count of 1 only the first name is used: "removed 1 old frame file, 03.bmp". With 3 it
  // becomes "removed 3 old frame files, 03.bmp to 05.bmp". The caller must pass names that match
  // the count, as nothing here compares them.
  const std::string frames =
      count == 1 ? " old frame file, " + std::string(first)
                 : " old frame files, " + std::string(first) + " to " + std::string(last);
  return std::string(Program) + std::string(folder) + ": removed " + std::to_string(count) +
         frames + ", that would have continued the series";
}

// Refused, missing and "without 00.bmp" are the counts that make ExitStatus fail the run; declined
// and duplicate paths leave it at success.
inline std::string Summary(const BatchResult& result) {
  return std::string(Program) + std::to_string(result.Converted) + " converted, " +
         std::to_string(result.Declined) + " declined, " + std::to_string(result.Refused) +
         " refused, " + std::to_string(result.Skipped()) + " skipped (" +
         std::to_string(result.Missing) + " missing, " + std::to_string(result.Duplicates) +
         " duplicate, " + std::to_string(result.NoFirstFrame) + " without 00.bmp)";
}

// --- The overwrite question --------------------------------------------------

// Behind the question: the standing answer, or the prompt.
inline constexpr std::string_view AnsweredYes = ": yes";
inline constexpr std::string_view AnsweredNo = ": no";
// Says why the answer is no when neither option was given, so that a run from a script can be told
// from one with --no.
inline constexpr std::string_view NotAsked = ": no (not asked: standard input is not a terminal)";
// Has no line break, since the reply is typed behind it. The capital N marks what an empty reply
// means.
inline constexpr std::string_view Prompt = " [y/N] ";
// The replies that say yes; any other is no.
inline constexpr std::string_view YesReplies[] = {"y", "Y", "yes", "Yes", "YES", "はい"};

// --- info --------------------------------------------------------------------

// How info names a file's kind: in JSON, and at the head of its lines.
// What info calls a file of `kind` in its text.
inline const char* KindTitle(FileKind kind) {
  // The last two kinds are listed by name instead of under a default, so that a compiler can still
  // warn of a kind left out. They share the return below with values outside the enum.
  switch (kind) {
    case FileKind::Bmp:
      return "BMP";
    case FileKind::Bmh:
      return "BMH";
    case FileKind::Til:
      return "TIL";
    case FileKind::Unknown:
    case FileKind::Folder:
      break;
  }
  return "unknown kind";
}

}  // namespace tavrel::cli::words
