/*
 * Shows a row of frame thumbnails in a child window and reports clicks on them. The scroll
 * position lives in the window's scroll bar, not in a field, and drawing, invalidating and hit
 * testing all read it there. No pixels are kept: painting asks the frame source again for each
 * cell in view. A click only calls the choose handler; the highlight moves when SetCurrent is
 * called.
 */
#include "win32/frame_strip.h"

#include <algorithm>
#include <utility>

#include "win32/dpi.h"
#include "win32/image_paint.h"
#include "win32/owner_window_proc.h"
#include "win32/scroll_bars.h"

namespace tavrel::win32 {
namespace {

constexpr wchar_t ClassName[] = L"TavrelFrameStrip";
// At 96 dots per inch: a square cell per frame, the thumbnail inset in it.
constexpr int CellPixels = 52;
constexpr int InsetPixels = 4;

// The largest whole-number scale that fits a frame in `side`; a frame larger
// than that is shrunk to fit, keeping its shape.
RECT ThumbnailRect(const app::BgraImage& image, const RECT& box) {
  const int side = std::min(box.right - box.left, box.bottom - box.top);
  // Both sides of the image must be above zero, as this divides below; PaintCell checks that
  // first.
  const int longest = std::max(image.Width, image.Height);
  // In a side of 44, a 16 by 10 frame gets scale 2 and becomes 32 by 20.
  int width = image.Width * (side / longest);
  int height = image.Height * (side / longest);
  if (longest > side) {
    // Multiplying first keeps the fraction: 100 by 50 in 44 gives 44 by 22. A very thin frame
    // still gets one pixel.
    width = std::max(1, image.Width * side / longest);
    height = std::max(1, image.Height * side / longest);
  }
  const int left = box.left + (box.right - box.left - width) / 2;
  const int top = box.top + (box.bottom - box.top - height) / 2;
  return {left, top, left + width, top + height};
}

}  // namespace

FrameStrip::FrameStrip(HWND parent, int id, FrameSource frames, ChooseHandler choose)
    : frames_(std::move(frames)), choose_(std::move(choose)) {
  RegisterWindowClassOnce(ClassName, OwnerWindowProc<FrameStrip>, IDC_HAND, false);
  // Created with no size; WM_SIZE sets the scroll range once there is one.
  window_ = CreateWindowExW(0, ClassName, L"", WS_CHILD | WS_VISIBLE | WS_HSCROLL, 0, 0, 0, 0,
                            parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            GetModuleHandleW(nullptr), this);
}

int FrameStrip::Height(int dpi) { return Scale(CellPixels, dpi) + GetSystemMetrics(SM_CYHSCROLL); }

int FrameStrip::CellSide() const { return Scale(CellPixels, WindowDpi(window_)); }

void FrameStrip::Reset(std::uint32_t frameCount) {
  count_ = frameCount;
  current_ = 0;
  UpdateScrollBar();
  ScrollTo(0);
}

void FrameStrip::SetCurrent(std::uint32_t index) {
  if (index == current_) return;
  // The old cell must lose its highlight and the new one gain it; both are marked before any
  // scrolling shifts their rectangles.
  InvalidateCell(current_);
  current_ = index;
  InvalidateCell(current_);
  ScrollIntoView(current_);
}

RECT FrameStrip::CellRect(std::uint32_t index) const {
  const int side = CellSide();
  // In client coordinates: cell 3 of side 52 at position 100 starts at 56.
  const int left = static_cast<int>(index) * side - GetScrollPos(window_, SB_HORZ);
  return {left, 0, left + side, side};
}

void FrameStrip::InvalidateCell(std::uint32_t index) {
  const RECT cell = CellRect(index);
  InvalidateRect(window_, &cell, FALSE);
}

void FrameStrip::UpdateScrollBar() {
  RECT client{};
  GetClientRect(window_, &client);
  SetScrollExtent(window_, SB_HORZ, static_cast<int>(count_) * CellSide(), client.right);
}

void FrameStrip::ScrollTo(int position) { SetScrollPosition(window_, SB_HORZ, position); }

void FrameStrip::ScrollIntoView(std::uint32_t index) {
  RECT client{};
  GetClientRect(window_, &client);
  const RECT cell = CellRect(index);
  const int position = GetScrollPos(window_, SB_HORZ);
  // A cell cut off on the left has a negative left edge, so adding it scrolls back: position 100
  // and left -20 give 80.
  if (cell.left < 0) ScrollTo(position + cell.left);
  if (cell.right > client.right) ScrollTo(position + cell.right - client.right);
}

void FrameStrip::Clicked(int x) {
  const int at = x + GetScrollPos(window_, SB_HORZ);
  // Division rounds toward zero, so a slightly negative position would otherwise choose frame 0.
  if (at < 0) return;
  const auto index = static_cast<std::uint32_t>(at / CellSide());
  if (index < count_) choose_(index);
}

// Only the cells in view are drawn, each from its frame.
void FrameStrip::Paint(HDC dc) {
  RECT client{};
  GetClientRect(window_, &client);
  if (client.right <= 0 || client.bottom <= 0) return;
  const BufferedPaint buffer(dc, client);
  FillRect(buffer.Dc(), &client, GetSysColorBrush(COLOR_BTNFACE));
  const int side = CellSide();
  const int position = GetScrollPos(window_, SB_HORZ);
  // The first cell may be partly hidden: position 100 with side 52 starts at cell 1, drawn from
  // -48.
  const auto first = static_cast<std::uint32_t>(position / side);
  for (std::uint32_t index = first; index < count_; ++index) {
    const RECT cell = CellRect(index);
    if (cell.left >= client.right) break;
    PaintCell(buffer.Dc(), index, cell);
  }
}

void FrameStrip::PaintCell(HDC dc, std::uint32_t index, const RECT& cell) {
  // Fills the whole cell, so the highlight shows as a border around the inset thumbnail.
  if (index == current_) FillRect(dc, &cell, GetSysColorBrush(COLOR_HIGHLIGHT));
  const int inset = Scale(InsetPixels, WindowDpi(window_));
  const RECT box{cell.left + inset, cell.top + inset, cell.right - inset, cell.bottom - inset};
  const app::BgraImage frame = frames_(index);
  if (frame.Width > 0 && frame.Height > 0) PaintImage(dc, frame, ThumbnailRect(frame, box));
}

LRESULT FrameStrip::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  if (const std::optional<LRESULT> painted =
          HandlePaintMessage(window_, message, wParam, [this](HDC dc) { Paint(dc); })) {
    return *painted;
  }
  switch (message) {
    case WM_SIZE:
      UpdateScrollBar();
      InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_HSCROLL:
      FollowScrollRequest(window_, SB_HORZ, LOWORD(wParam), CellSide());
      return 0;
    case WM_LBUTTONDOWN:
      // The cast keeps the sign of the coordinate.
      Clicked(static_cast<short>(LOWORD(lParam)));
      return 0;
    case WM_MOUSEWHEEL:
      // With Ctrl held, the wheel is left to DefWindowProcW, which passes it to the parent.
      if ((GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL) != 0) break;
      // One notch moves one cell, and turning up moves left. Multiplying before dividing keeps
      // part notches: a delta of 30 moves 13 pixels of 52.
      ScrollTo(GetScrollPos(window_, SB_HORZ) -
               GET_WHEEL_DELTA_WPARAM(wParam) * CellSide() / WHEEL_DELTA);
      return 0;
    case WM_NCDESTROY:
      // The window's last message: its stored pointer and the handle are cleared together.
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      window_ = nullptr;
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace tavrel::win32
