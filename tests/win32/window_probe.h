#pragma once

// clang-format off
#include <windows.h>
// clang-format on

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

// Reading windows back as a person sees them, in this process or another.
namespace tavrel::win32::probe {

inline constexpr auto Patience = std::chrono::seconds(20);

std::string WindowText(HWND window);
std::string ClassOf(HWND window);
std::vector<HWND> Children(HWND parent);
// The visible top-level windows of class `className` that process `processId` owns.
std::vector<HWND> ProcessWindows(DWORD processId, const wchar_t* className);

// The work area of the monitor `window` lies on, or nearest to.
RECT WorkAreaOf(HWND window);

// True once `condition` holds, false when it has not within the patience.
template <typename Condition>
bool WaitFor(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + Patience;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// A preview window laid out for the size it has: every visible control
// inside the client area, the picture as wide as it, and the row of the facts
// and the zoom at its foot.
::testing::AssertionResult LaidOutForItsSize(HWND preview);

// The X window wine shows `window` in, as the system's tools name it; empty
// without one.
std::wstring X11Window(HWND window);

// Starts a program of the system outside wine, as a person would from a
// terminal, and does not wait for it.
void RunOnHost(const std::wstring& command);

// What a window manager does to a window a person resizes, maximises and
// restores: each step's name and the command outside wine that does it to the
// X window `x11Window`.
struct ManagerStep {
  const char* Name;
  std::wstring Command;
};
std::vector<ManagerStep> ResizesByAWindowManager(const std::wstring& x11Window);

// Types `path` into an open or save dialog's file name box and presses its
// OK button, as a person would.
bool AnswerFileDialog(HWND dialog, const std::wstring& path);

}  // namespace tavrel::win32::probe
