/*
 * Runs the program in one of three ways by what the command line asks: a usage line with its own
 * exit status, preview windows alone, or the main window. The last two each end in a message loop
 * on this thread. A standard exception that reaches RunProgram is shown in a box, and the status
 * is then 0.
 */
#include "win32/program.h"

// clang-format off
#include <commctrl.h>
// clang-format on

#include <exception>
#include <string>
#include <vector>

#include "app/boxes.h"
#include "app/start.h"
#include "win32/command_line.h"
#include "win32/message_box.h"
#include "win32/preview_windows.h"

namespace tavrel::win32 {
namespace {

int RunMessageLoop(MainWindow& form) {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) form.Dispatch(message);
  return 0;
}

// "--preview FILE...": the preview windows alone, until the last one closes.
int RunPreviews(PreviewWindows& previews, const std::vector<std::string>& files) {
  for (const std::string& file : files) previews.Open(file);
  // Comes after the files are opened: when no window could be made it posts the quit message
  // itself, so the loop below still ends.
  previews.EndWithLastWindow();
  MSG message;
  // GetMessageW gives 0 for WM_QUIT and -1 on failure; both end the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (previews.PreTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

}  // namespace

int RunProgram(HINSTANCE instance, int show, const std::function<void(MainWindow&)>& prepare) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
  InitCommonControlsEx(&controls);
  try {
    const app::StartRequest start = app::ReadStartArguments(ProgramArguments(GetCommandLineW()));
    if (start.Kind == app::StartKind::Usage) {
      TellStarter(std::string(app::PreviewUsage));
      return app::UsageStatus;
    }
    // Declared before the main window, so it is destroyed after it.
    PreviewWindows previews;
    if (start.Kind == app::StartKind::Previews) return RunPreviews(previews, start.Files);
    MainWindow form(previews);
    if (!form.Create(instance)) return 0;
    if (prepare) prepare(form);
    ShowWindow(form.Handle(), show);
    UpdateWindow(form.Handle());
    return RunMessageLoop(form);
  } catch (const std::exception& failure) {
    ShowBox(nullptr, app::ErrorBox, failure.what());
  }
  return 0;
}

}  // namespace tavrel::win32
