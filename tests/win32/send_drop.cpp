// Drops the given paths on a running tavrel_hooked.exe, for pictures of its boxes.
// clang-format off
#include <windows.h>
// clang-format on

#include <string>

#include "test_drop.h"
#include "win32/main_window.h"

int wmain(int argc, wchar_t** argv) {
  HWND form = FindWindowW(tavrel::win32::WindowClassName, nullptr);
  if (form == nullptr) return 1;
  std::wstring list;
  for (int i = 1; i < argc; ++i) list += std::wstring(argv[i]) + L'\0';
  COPYDATASTRUCT data{tavrel::win32::TestDropTag, static_cast<DWORD>(list.size() * sizeof(wchar_t)),
                      list.data()};
  return SendMessageW(form, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)) ? 0 : 1;
}
