#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Where the command line meets the operating system. Everything that differs
// between Windows and POSIX lives behind these few calls; the texts stay UTF-8.
namespace tavrel::cli {

// The program's arguments, less its own name, in UTF-8.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// The path as the file system spells it: on Windows "/" becomes "\", so that
// the batch's path rules see every separator.
std::string NativePath(std::string path);
std::vector<std::string> NativePaths(std::vector<std::string> paths);

// The standard streams carry the bytes as written: no line-end translation.
void PrepareStandardStreams();

// True when a person can type on (or read) `stream`: a terminal or a console,
// never a file, a pipe or the null device.
bool IsTerminal(std::FILE* stream);

// The width in columns of the terminal or console `stream` writes to; 0 when
// it cannot be told.
std::size_t TerminalColumns(std::FILE* stream);

// Writes UTF-8 text: as characters to a console, whatever its code page; as
// the bytes themselves to a file or a pipe.
void WriteText(std::FILE* stream, std::string_view utf8);

// Windows sends Ctrl+Break and the closing of the console window as console
// events, not signals. Ctrl+Break calls `interrupt` (which answers false once
// the process should end as the system would end it). Closing the console,
// logging off or shutting down gives the process a few seconds before the
// system ends it: `interrupt` is called twice, so that the running write is
// abandoned and its temporary file removed, and the event waits for
// BatchEnded within those seconds. Nothing on POSIX, where signals do this.
void HandleConsoleEvents(bool (*interrupt)());
void BatchEnded();
#ifdef _WIN32
// What the handler does with console event `event`; true when handled.
bool HandleConsoleEvent(unsigned long event);
#endif

// One line typed on `in`, in UTF-8; false at the end of the input.
bool ReadLine(std::FILE* in, std::string& line);

}  // namespace tavrel::cli
