/*
 * Turns the command line into UTF-8 arguments, and delivers a line of text by the first way that
 * works: standard error, the parent's console, a box.
 */
#include "win32/command_line.h"

// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include "app/boxes.h"
#include "win32/message_box.h"
#include "windows_text/wide_text.h"

namespace tavrel::win32 {
namespace {

// Windows reports a missing standard handle as null, but a failed call as INVALID_HANDLE_VALUE.
bool Usable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

bool WriteLine(HANDLE to, const std::string& line) {
  const std::string text = line + "\r\n";
  DWORD written = 0;
  // A partial write counts as failure, so TellStarter goes on to the next way.
  return WriteFile(to, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written == text.size();
}

}  // namespace

std::vector<std::string> ProgramArguments(const wchar_t* commandLine) {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(commandLine, &count);
  if (arguments == nullptr) return {};
  std::vector<std::string> result;
  // Starts at 1 to leave out the program's name. The strings share one block with the array, so a
  // single LocalFree releases them all.
  for (int i = 1; i < count; ++i) result.push_back(NarrowName(arguments[i]));
  LocalFree(arguments);
  return result;
}

// A program of the window subsystem gets no console of its own.
void TellStarter(const std::string& line) {
  if (HANDLE error = GetStdHandle(STD_ERROR_HANDLE); Usable(error) && WriteLine(error, line)) {
    return;
  }
  if (AttachConsole(ATTACH_PARENT_PROCESS)) {
    // CONOUT$ opens the attached console itself, wherever the standard handles point.
    HANDLE console = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    const bool told = Usable(console) && WriteLine(console, line);
    if (Usable(console)) CloseHandle(console);
    FreeConsole();
    if (told) return;
  }
  ShowBox(nullptr, app::PlainBox, line);
}

}  // namespace tavrel::win32
