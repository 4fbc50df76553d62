#pragma once

// clang-format off
#include <windows.h>
// clang-format on

#include <string>

#include "app/preview_port.h"

namespace tavrel::win32 {

// A preview's picture, each pixel a square of zoom x zoom, centred, with
// scroll bars once it is larger than the area; or, in its place, a message.
// The message is the area's window text.
class PictureArea {
 public:
  PictureArea(HWND parent, int id);
  PictureArea(const PictureArea&) = delete;
  PictureArea& operator=(const PictureArea&) = delete;

  HWND Handle() const { return window_; }
  void ShowImage(app::BgraImage image, int zoom);
  void ShowMessage(const std::string& text);
  void SetFont(HFONT font);

 private:
  template <class Owner>
  friend LRESULT CALLBACK OwnerWindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Paint(HDC dc);
  void PaintMessage(HDC dc, const RECT& client);
  void UpdateScrollBars();
  void ScrollTo(int bar, int position);
  SIZE ZoomedSize() const;
  RECT ImageRect() const;

  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  app::BgraImage image_;
  int zoom_ = 1;
  std::wstring message_;
};

}  // namespace tavrel::win32
