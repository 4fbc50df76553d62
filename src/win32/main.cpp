/*
 * Starts the program and returns RunProgram's result as the exit code.
 */
#include "win32/program.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  return tavrel::win32::RunProgram(instance, show);
}
