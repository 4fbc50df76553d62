#pragma once

#include <windows.h>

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

}  // namespace tavrel::win32
