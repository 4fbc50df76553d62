/*
 * Draws 32-bit images with GDI and provides an off-screen buffer for painting. The buffer's
 * drawing reaches the target only when the object is destroyed, so the target context must outlive
 * it.
 */
#include "win32/image_paint.h"

namespace tavrel::win32 {

void PaintImage(HDC dc, const app::BgraImage& image, const RECT& target) {
  if (image.Width <= 0 || image.Height <= 0) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = image.Width;
  info.bmiHeader.biHeight = -image.Height;  // rows from the top down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // The mode belongs to the caller's context, so it is put back afterwards.
  const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, target.left, target.top, target.right - target.left, target.bottom - target.top,
                0, 0, image.Width, image.Height, image.Pixels.data(), &info, DIB_RGB_COLORS,
                SRCCOPY);
  SetStretchBltMode(dc, oldMode);
}

BufferedPaint::BufferedPaint(HDC dc, const RECT& area)
    : target_(dc),
      area_(area),
      memory_(CreateCompatibleDC(dc)),
      bitmap_(CreateCompatibleBitmap(dc, area.right - area.left, area.bottom - area.top)),
      oldBitmap_(SelectObject(memory_, bitmap_)) {
  // Lets callers draw in the target's own coordinates even when the area doesn't start at zero.
  SetWindowOrgEx(memory_, area.left, area.top, nullptr);
}

BufferedPaint::~BufferedPaint() {
  BitBlt(target_, area_.left, area_.top, area_.right - area_.left, area_.bottom - area_.top,
         memory_, area_.left, area_.top, SRCCOPY);
  // A bitmap can't be deleted while selected into a context.
  SelectObject(memory_, oldBitmap_);
  DeleteObject(bitmap_);
  DeleteDC(memory_);
}

}  // namespace tavrel::win32
