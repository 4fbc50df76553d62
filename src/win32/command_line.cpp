#include "command_line.h"

// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <string_view>

#include "wide_text.h"

namespace tavrel::win32 {

std::optional<std::vector<std::string>> PreviewArguments(const wchar_t* commandLine) {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(commandLine, &count);
  if (arguments == nullptr) return std::nullopt;
  std::optional<std::vector<std::string>> files;
  if (count >= 2 && std::wstring_view(arguments[1]) == L"--preview") {
    files.emplace();
    for (int i = 2; i < count; ++i) files->push_back(NarrowName(arguments[i]));
  }
  LocalFree(arguments);
  return files;
}

}  // namespace tavrel::win32
