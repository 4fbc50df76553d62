/*
 * Arguments, paths and text pass through here as unchanged bytes, and the stream and console-event
 * hooks do nothing; only the terminal queries and line input hold logic of their own.
 */
#include <sys/ioctl.h>
#include <unistd.h>

#include "cli/platform.h"

namespace tavrel::cli {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

std::string NativePath(std::string path) { return path; }

std::vector<std::string> NativePaths(std::vector<std::string> paths) { return paths; }

void PrepareStandardStreams() {}

void HandleConsoleEvents(bool (*)()) {}

void BatchEnded() {}

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) != 0; }

std::size_t TerminalColumns(std::FILE* stream) {
  winsize size{};
  if (ioctl(fileno(stream), TIOCGWINSZ, &size) == 0) return size.ws_col;
  return 0;
}

void WriteText(std::FILE* stream, std::string_view utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stream);
  std::fflush(stream);
}

bool ReadLine(std::FILE* in, std::string& line) {
  line.clear();
  char chunk[256];
  // A line longer than 255 bytes comes in several chunks, joined until one ends in a line break,
  // which stays in `line`. A last line without one still counts as read.
  while (std::fgets(chunk, sizeof chunk, in) != nullptr) {
    line += chunk;
    if (!line.empty() && line.back() == '\n') return true;
  }
  return !line.empty();
}

}  // namespace tavrel::cli
