#pragma once

#include <windows.h>

#include <optional>

#include "win32/resource_ids.h"

namespace tavrel::win32 {

// The window procedure of a class that owns its window. The object comes
// with WM_NCCREATE, as the last argument of CreateWindowExW; it learns its
// window there and is kept in the window's user data, and every message from
// then on goes to its Handle. A class befriends this and keeps `window_`.
template <class Owner>
LRESULT CALLBACK OwnerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* owner = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    owner->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
  }
  auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (owner == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return owner->Handle(message, wParam, lParam);
}

// Registers the window class `name` for `proc`, once per process. Top-level
// windows get the program's icon (the system's where the program has none)
// and the dialog colour behind them; child windows that paint themselves
// whole get neither.
inline bool RegisterWindowClassOnce(const wchar_t* name, WNDPROC proc, LPCWSTR cursor,
                                    bool topLevel) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  if (GetClassInfoExW(instance, name, &windowClass)) return true;
  windowClass = WNDCLASSEXW{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = proc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, cursor);
  if (topLevel) {
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(TAVREL_ICON));
    if (windowClass.hIcon == nullptr) windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  }
  windowClass.lpszClassName = name;
  return RegisterClassExW(&windowClass) != 0;
}

// The program's icon in the title bar and on the taskbar button, each drawn
// at the size the system asks for; nothing where the program has no icon.
inline void ShowProgramIcon(HWND window) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  const struct {
    WPARAM Which;
    int Width;
    int Height;
  } sizes[] = {{ICON_BIG, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)},
               {ICON_SMALL, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)}};
  for (const auto& size : sizes) {
    HANDLE icon = LoadImageW(instance, MAKEINTRESOURCEW(TAVREL_ICON), IMAGE_ICON, size.Width,
                             size.Height, LR_SHARED);
    if (icon != nullptr)
      SendMessageW(window, WM_SETICON, size.Which, reinterpret_cast<LPARAM>(icon));
  }
}

// The messages of a child window that paints itself whole, double-buffered:
// painting, printing into a test's or the system's DC, and no erasing first.
// Nothing for any other message.
template <class Painter>
std::optional<LRESULT> HandlePaintMessage(HWND window, UINT message, WPARAM wParam, Painter paint) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paintStruct;
      HDC dc = BeginPaint(window, &paintStruct);
      paint(dc);
      EndPaint(window, &paintStruct);
      return 0;
    }
    case WM_PRINTCLIENT:
      paint(reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_ERASEBKGND:
      return 1;
    default:
      return std::nullopt;
  }
}

}  // namespace tavrel::win32
