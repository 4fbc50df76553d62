#pragma once

#include <string>
#include <string_view>
#include <vector>

// How the window program was asked to start, the same on every system.
namespace tavrel::app {

enum class StartKind {
  MainWindow,  // no arguments, or ones the program does not know: the main window
  Previews,    // "--preview FILE...": a preview window per file, and no main window
  Usage,       // "--preview" alone: one line on standard error, and UsageStatus
};

struct StartRequest {
  StartKind Kind = StartKind::MainWindow;
  std::vector<std::string> Files;
};

inline constexpr std::string_view PreviewOption = "--preview";
inline constexpr std::string_view PreviewUsage = "usage: tavrel --preview FILE...";
inline constexpr int UsageStatus = 2;

// From the arguments after the program's own name.
StartRequest ReadStartArguments(const std::vector<std::string>& arguments);

}  // namespace tavrel::app
