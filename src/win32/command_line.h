#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavrel::win32 {

// The files of "tavrel.exe --preview FILE...", from the whole command line as
// GetCommandLineW gives it; nothing when the program was not started that way.
std::optional<std::vector<std::string>> PreviewArguments(const wchar_t* commandLine);

}  // namespace tavrel::win32
