// windows.h first: the other system headers build on its types.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <fcntl.h>
#include <io.h>

#include <algorithm>

#include "cli/platform.h"
#include "windows_text/wide_text.h"

namespace tavrel::cli {
namespace {
using win32::Narrow;
using win32::Widen;

// The console behind `stream`, or nothing when it goes to a file, a pipe or
// NUL (which the C library's _isatty takes for a terminal).
HANDLE ConsoleOf(std::FILE* stream) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return nullptr;
  return handle;
}

bool (*consoleInterrupt)() = nullptr;
HANDLE batchEnded = nullptr;
// Windows ends a process five seconds after its console closed.
constexpr DWORD ClosingGrace = 4000;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_BREAK_EVENT:
      return consoleInterrupt() ? TRUE : FALSE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      consoleInterrupt();
      consoleInterrupt();
      WaitForSingleObject(batchEnded, ClosingGrace);
      return TRUE;
    default:
      // Ctrl+C: the runtime's handler raises SIGINT.
      return FALSE;
  }
}

}  // namespace

void HandleConsoleEvents(bool (*interrupt)()) {
  consoleInterrupt = interrupt;
  batchEnded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (batchEnded != nullptr) SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void BatchEnded() {
  if (batchEnded != nullptr) SetEvent(batchEnded);
}

bool HandleConsoleEvent(unsigned long event) { return OnConsoleEvent(event) != FALSE; }

// argv arrives in the ANSI code page, which cannot hold every name; the wide
// command line can.
std::vector<std::string> CommandLineArguments(int /*argc*/, char** /*argv*/) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  if (wide == nullptr) return args;
  for (int i = 1; i < count; ++i) args.push_back(win32::NarrowName(wide[i]));
  LocalFree(wide);
  return args;
}

std::string NativePath(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

std::vector<std::string> NativePaths(std::vector<std::string> paths) {
  for (std::string& path : paths) path = NativePath(std::move(path));
  return paths;
}

void PrepareStandardStreams() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
}

bool IsTerminal(std::FILE* stream) { return ConsoleOf(stream) != nullptr; }

std::size_t TerminalColumns(std::FILE* stream) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  const HANDLE console = ConsoleOf(stream);
  if (console == nullptr || !GetConsoleScreenBufferInfo(console, &info)) return 0;
  return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
}

void WriteText(std::FILE* stream, std::string_view utf8) {
  if (HANDLE console = ConsoleOf(stream)) {
    std::fflush(stream);
    // A console's code page may hold no Japanese at all; its wide interface can.
    const std::wstring wide = Widen(utf8);
    DWORD written = 0;
    WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  std::fwrite(utf8.data(), 1, utf8.size(), stream);
  std::fflush(stream);
}

bool ReadLine(std::FILE* in, std::string& line) {
  line.clear();
  if (HANDLE console = ConsoleOf(in)) {
    std::wstring typed;
    wchar_t chunk[256];
    DWORD read = 0;
    while (ReadConsoleW(console, chunk, 256, &read, nullptr) && read > 0) {
      typed.append(chunk, read);
      if (typed.back() == L'\n') break;
    }
    line = Narrow(typed);
    return !line.empty();
  }
  char chunk[256];
  while (std::fgets(chunk, sizeof chunk, in) != nullptr) {
    line += chunk;
    if (line.back() == '\n') return true;
  }
  return !line.empty();
}

}  // namespace tavrel::cli
