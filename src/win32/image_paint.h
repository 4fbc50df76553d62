#pragma once

// clang-format off
#include <windows.h>
// clang-format on

#include "app/preview_port.h"

namespace tavrel::win32 {

// Stretches `image` over `target`, each target pixel taking the colour of one
// image pixel: at whole-number scales every image pixel becomes a square
// block of one colour, never smoothed.
void PaintImage(HDC dc, const app::BgraImage& image, const RECT& target);

// Draws into a bitmap of `area`'s size and copies it to `dc` in one step, so
// that a repaint never shows half-drawn.
class BufferedPaint {
 public:
  BufferedPaint(HDC dc, const RECT& area);
  ~BufferedPaint();
  BufferedPaint(const BufferedPaint&) = delete;
  BufferedPaint& operator=(const BufferedPaint&) = delete;

  HDC Dc() const { return memory_; }

 private:
  HDC target_;
  RECT area_;
  HDC memory_;
  HBITMAP bitmap_;
  HGDIOBJ oldBitmap_;
};

}  // namespace tavrel::win32
