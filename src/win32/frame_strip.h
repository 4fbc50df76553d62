#pragma once

// clang-format off
#include <windows.h>
// clang-format on

#include <cstdint>
#include <functional>

#include "app/preview_port.h"

namespace tavrel::win32 {

// A row of every frame in small, the current one on the highlight colour;
// a click chooses a frame. Frames are drawn as they come into view.
class FrameStrip {
 public:
  using FrameSource = std::function<app::BgraImage(std::uint32_t index)>;
  using ChooseHandler = std::function<void(std::uint32_t index)>;

  FrameStrip(HWND parent, int id, FrameSource frames, ChooseHandler choose);
  FrameStrip(const FrameStrip&) = delete;
  FrameStrip& operator=(const FrameStrip&) = delete;

  HWND Handle() const { return window_; }
  // Its height at `dpi`, scroll bar included.
  static int Height(int dpi);

  void Reset(std::uint32_t frameCount);
  void SetCurrent(std::uint32_t index);

 private:
  template <class Owner>
  friend LRESULT CALLBACK OwnerWindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Paint(HDC dc);
  void PaintCell(HDC dc, std::uint32_t index, const RECT& cell);
  int CellSide() const;
  RECT CellRect(std::uint32_t index) const;
  void InvalidateCell(std::uint32_t index);
  void UpdateScrollBar();
  void ScrollTo(int position);
  void ScrollIntoView(std::uint32_t index);
  void Clicked(int x);

  HWND window_ = nullptr;
  FrameSource frames_;
  ChooseHandler choose_;
  std::uint32_t count_ = 0;
  std::uint32_t current_ = 0;
};

}  // namespace tavrel::win32
