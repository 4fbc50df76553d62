// tavrel.exe with a way in for tests: WM_COPYDATA drops (see test_drop.h).
#include "test_drop.h"
#include "win32/program.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  return tavrel::win32::RunProgram(instance, show, [](tavrel::win32::MainWindow& form) {
    form.SetMessageHook(tavrel::win32::TestDropHook(form.Handle()));
  });
}
