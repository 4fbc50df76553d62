// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <exception>

#include "captions.h"
#include "main_window.h"
#include "message_box.h"

namespace {

constexpr tavrel::win32::BoxButton OkButton[] = {{IDOK, tavrel::app::caption::Ok}};

void ShowStartFailure(const char* text) {
  tavrel::win32::ShowBox(nullptr, {tavrel::app::caption::ApplicationTitle, text,
                                   tavrel::win32::BoxIcon::Error, OkButton, IDOK, IDOK});
}

int RunMessageLoop(tavrel::win32::TForm1& form) {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) form.Dispatch(message);
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  try {
    tavrel::win32::TForm1 form;
    if (!form.Create(instance)) return 0;
    ShowWindow(form.Handle(), show);
    UpdateWindow(form.Handle());
    return RunMessageLoop(form);
  } catch (const std::exception& failure) {
    ShowStartFailure(failure.what());
  }
  return 0;
}
