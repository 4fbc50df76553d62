/*
 * Paints either a zoomed picture or a message in a child window with its own scroll bars. The
 * window's scroll positions are the only record of where the view stands: ImageRect reads them at
 * each paint, and ShowImage and the wheel change them through ScrollTo. Whether message_ is empty
 * decides which of the two is painted. UpdateScrollBars has to run whenever the picture's size,
 * the zoom or the window's size changes.
 */
#include "win32/picture_area.h"

#include <utility>

#include "win32/dpi.h"
#include "win32/image_paint.h"
#include "win32/owner_window_proc.h"
#include "win32/scroll_bars.h"
#include "windows_text/wide_text.h"

namespace tavrel::win32 {
namespace {

constexpr wchar_t ClassName[] = L"TavrelPictureArea";
constexpr int WheelScrollPixels = 48;  // at 96 dots per inch
constexpr int LineScrollPixels = 16;
constexpr int MessageMargin = 16;

// Where a picture of `extent` pixels starts in an area of `client` pixels
// scrolled to `position`: centred while it fits.
int Start(int extent, int client, int position) {
  // A picture of 100 in an area of 300 starts at 100; one of 500 scrolled to 40 starts at -40.
  return extent <= client ? (client - extent) / 2 : -position;
}

}  // namespace

PictureArea::PictureArea(HWND parent, int id) {
  RegisterWindowClassOnce(ClassName, OwnerWindowProc<PictureArea>, IDC_ARROW, false);
  // Passing this lets OwnerWindowProc set window_ during WM_NCCREATE, before the call returns.
  window_ = CreateWindowExW(0, ClassName, L"", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 0,
                            0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            GetModuleHandleW(nullptr), this);
}

void PictureArea::ShowImage(app::BgraImage image, int zoom) {
  // Worked out before the members change. It stays false for another frame of the same size and
  // zoom, which leaves the scroll position alone; coming back from a message counts as resized.
  const bool resized = zoom != zoom_ || image.Width != image_.Width ||
                       image.Height != image_.Height || !message_.empty();
  RECT client{};
  GetClientRect(window_, &client);
  const int oldZoom = zoom_;
  // The middle of the view in zoomed pixels, read while the old zoom still holds.
  const int middleX = GetScrollPos(window_, SB_HORZ) + client.right / 2;
  const int middleY = GetScrollPos(window_, SB_VERT) + client.bottom / 2;
  image_ = std::move(image);
  zoom_ = zoom;
  if (!message_.empty()) {
    message_.clear();
    SetWindowTextW(window_, L"");
  }
  if (resized) {
    // The point in the middle of the view stays there when the zoom changes.
    UpdateScrollBars();
    // With a view 200 wide scrolled to 200, the middle is 300; going from zoom 2 to 3 moves it to
    // 450, so the new position is 350. Multiplying first keeps the precision.
    ScrollTo(SB_HORZ, middleX * zoom_ / oldZoom - client.right / 2);
    ScrollTo(SB_VERT, middleY * zoom_ / oldZoom - client.bottom / 2);
  }
  InvalidateRect(window_, nullptr, FALSE);
}

void PictureArea::ShowMessage(const std::string& text) {
  image_ = {};
  message_ = Widen(text);
  SetWindowTextW(window_, message_.c_str());
  UpdateScrollBars();
  InvalidateRect(window_, nullptr, FALSE);
}

void PictureArea::SetFont(HFONT font) {
  // The handle is only borrowed: PreviewWindow owns the font and hands over a new one before it
  // deletes the old.
  font_ = font;
  InvalidateRect(window_, nullptr, FALSE);
}

SIZE PictureArea::ZoomedSize() const { return {image_.Width * zoom_, image_.Height * zoom_}; }

RECT PictureArea::ImageRect() const {
  RECT client{};
  GetClientRect(window_, &client);
  const SIZE size = ZoomedSize();
  const int left = Start(size.cx, client.right, GetScrollPos(window_, SB_HORZ));
  const int top = Start(size.cy, client.bottom, GetScrollPos(window_, SB_VERT));
  return {left, top, left + size.cx, top + size.cy};
}

// Judged on the whole area, bars left out: a bar is shown only where the
// picture does not fit, counting the room the other bar takes. (Judged on the
// client area as it is, two bars shown take the room that keeps them shown.)
void PictureArea::UpdateScrollBars() {
  RECT outer{};
  GetWindowRect(window_, &outer);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
  const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
  const SIZE size = ZoomedSize();
  bool horizontal = false;
  bool vertical = false;
  // The second pass lets one bar call for the other. With an area of 100 x 100, bars of 17 and a
  // picture of 90 x 110, the first pass finds only the vertical bar; then 90 no longer fits into
  // 83, and both are shown.
  for (int settle = 0; settle < 2; ++settle) {
    horizontal = size.cx > width - (vertical ? barWidth : 0);
    vertical = size.cy > height - (horizontal ? barHeight : 0);
  }
  const int pageWidth = width - (vertical ? barWidth : 0);
  const int pageHeight = height - (horizontal ? barHeight : 0);
  SetScrollExtent(window_, SB_HORZ, size.cx, size.cx > 0 ? pageWidth : 1);
  SetScrollExtent(window_, SB_VERT, size.cy, size.cy > 0 ? pageHeight : 1);
}

void PictureArea::ScrollTo(int bar, int position) { SetScrollPosition(window_, bar, position); }

void PictureArea::Paint(HDC dc) {
  RECT client{};
  GetClientRect(window_, &client);
  if (client.right <= 0 || client.bottom <= 0) return;
  const BufferedPaint buffer(dc, client);
  // WM_ERASEBKGND is answered without erasing, so the whole area has to be filled here.
  FillRect(buffer.Dc(), &client, GetSysColorBrush(COLOR_BTNFACE));
  if (!message_.empty()) {
    PaintMessage(buffer.Dc(), client);
  } else {
    PaintImage(buffer.Dc(), image_, ImageRect());
  }
}

// The message wraps anywhere (paths have no spaces) and stands in the middle.
void PictureArea::PaintMessage(HDC dc, const RECT& client) {
  const int margin = Scale(MessageMargin, WindowDpi(window_));
  RECT box{client.left + margin, client.top + margin, client.right - margin,
           client.bottom - margin};
  const HGDIOBJ oldFont =
      SelectObject(dc, font_ != nullptr ? font_ : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  const UINT format = DT_CENTER | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX;
  // DT_CALCRECT overwrites its rectangle, so the measuring works on a copy.
  RECT measured = box;
  DrawTextW(dc, message_.c_str(), -1, &measured, format | DT_CALCRECT);
  const int height = measured.bottom - measured.top;
  // DT_VCENTER works for single lines only, hence the shift by hand: a text of 60 in a box of 200
  // moves down by 70. One too tall stays at the top, so that its beginning shows.
  if (height < box.bottom - box.top) box.top += (box.bottom - box.top - height) / 2;
  DrawTextW(dc, message_.c_str(), -1, &box, format);
  SelectObject(dc, oldFont);
}

LRESULT PictureArea::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  // The test is whether there is a value, so an answer of 0 also ends the handling here.
  if (const std::optional<LRESULT> painted =
          HandlePaintMessage(window_, message, wParam, [this](HDC dc) { Paint(dc); })) {
    return *painted;
  }
  switch (message) {
    case WM_SIZE:
      UpdateScrollBars();
      InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_HSCROLL:
      FollowScrollRequest(window_, SB_HORZ, LOWORD(wParam),
                          Scale(LineScrollPixels, WindowDpi(window_)));
      return 0;
    case WM_VSCROLL:
      FollowScrollRequest(window_, SB_VERT, LOWORD(wParam),
                          Scale(LineScrollPixels, WindowDpi(window_)));
      return 0;
    case WM_MOUSEWHEEL:
      // With Ctrl the wheel zooms: that is the window's, which gets it from DefWindowProc.
      if ((GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL) != 0) break;
      // Turning away from the user is positive and scrolls up. At 96 dots per inch a notch of 120
      // moves 48 pixels, and a fine wheel's 30 moves 12, because the division comes last.
      ScrollTo(SB_VERT, GetScrollPos(window_, SB_VERT) -
                            GET_WHEEL_DELTA_WPARAM(wParam) *
                                Scale(WheelScrollPixels, WindowDpi(window_)) / WHEEL_DELTA);
      return 0;
    case WM_NCDESTROY:
      // Messages that still come after this go to DefWindowProcW instead of the object, and the
      // public Handle no longer returns a dead window.
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      window_ = nullptr;
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace tavrel::win32
