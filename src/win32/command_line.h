#pragma once

#include <string>
#include <vector>

namespace tavrel::win32 {

// The arguments after the program's name, in UTF-8, from the whole command
// line as GetCommandLineW gives it.
std::vector<std::string> ProgramArguments(const wchar_t* commandLine);

// One line for the person who started the program: on standard error where
// it has one (a pipe, a file, a terminal under wine), else on the console of
// the program that started it, else in a box.
void TellStarter(const std::string& line);

}  // namespace tavrel::win32
