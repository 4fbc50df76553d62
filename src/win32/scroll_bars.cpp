/*
 * Keeps scrolling state in the window's own scroll bars: a request is answered by reading the bar,
 * working out a new position and writing it back. The steps need no bounds checks, since Windows
 * clamps what is set.
 */
#include "win32/scroll_bars.h"

namespace tavrel::win32 {

void SetScrollExtent(HWND window, int bar, int extent, int page) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE;
  // The range includes nMax: an extent of 100 gives 0 to 99, and with a page of 30 the furthest
  // position is 99 - 30 + 1 = 70.
  info.nMax = extent > 0 ? extent - 1 : 0;
  info.nPage = static_cast<UINT>(page);
  SetScrollInfo(window, bar, &info, TRUE);
}

void SetScrollPosition(HWND window, int bar, int position) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_POS;
  info.nPos = position;
  SetScrollInfo(window, bar, &info, TRUE);
  InvalidateRect(window, nullptr, FALSE);
}

// The requests of a horizontal bar have the values of the vertical ones:
// SB_LINELEFT is SB_LINEUP, SB_LEFT is SB_TOP, and so on.
void FollowScrollRequest(HWND window, int bar, int request, int line) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(window, bar, &info);
  const int page = static_cast<int>(info.nPage);
  switch (request) {
    case SB_LINEUP:
      SetScrollPosition(window, bar, info.nPos - line);
      return;
    case SB_LINEDOWN:
      SetScrollPosition(window, bar, info.nPos + line);
      return;
    case SB_PAGEUP:
      SetScrollPosition(window, bar, info.nPos - page);
      return;
    case SB_PAGEDOWN:
      SetScrollPosition(window, bar, info.nPos + page);
      return;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      SetScrollPosition(window, bar, info.nTrackPos);
      return;
    case SB_TOP:
      SetScrollPosition(window, bar, info.nMin);
      return;
    case SB_BOTTOM:
      // nMax lies past the furthest position when the page exceeds 1; clamping brings it back.
      SetScrollPosition(window, bar, info.nMax);
      return;
    default:
      return;
  }
}

}  // namespace tavrel::win32
