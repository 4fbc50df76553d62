// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <exception>
#include <string>
#include <vector>

#include "captions.h"
#include "command_line.h"
#include "main_window.h"
#include "message_box.h"
#include "preview_windows.h"
#include "start.h"

namespace {

void ShowStartFailure(const char* text) {
  tavrel::win32::ShowBox(nullptr, tavrel::app::ErrorBox, text);
}

int RunMessageLoop(tavrel::win32::TForm1& form) {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) form.Dispatch(message);
  return 0;
}

// "--preview FILE...": the preview windows alone, until the last one closes.
int RunPreviews(tavrel::win32::PreviewWindows& previews, const std::vector<std::string>& files) {
  for (const std::string& file : files) previews.Open(file);
  previews.EndWithLastWindow();
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (previews.PreTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
  InitCommonControlsEx(&controls);
  try {
    const tavrel::app::StartRequest start =
        tavrel::app::ReadStartArguments(tavrel::win32::ProgramArguments(GetCommandLineW()));
    if (start.Kind == tavrel::app::StartKind::Usage) {
      tavrel::win32::TellStarter(std::string(tavrel::app::PreviewUsage));
      return tavrel::app::UsageStatus;
    }
    tavrel::win32::PreviewWindows previews;
    if (start.Kind == tavrel::app::StartKind::Previews) return RunPreviews(previews, start.Files);
    tavrel::win32::TForm1 form(previews);
    if (!form.Create(instance)) return 0;
    ShowWindow(form.Handle(), show);
    UpdateWindow(form.Handle());
    return RunMessageLoop(form);
  } catch (const std::exception& failure) {
    ShowStartFailure(failure.what());
  }
  return 0;
}
