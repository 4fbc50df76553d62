#pragma once

#include <windows.h>

namespace tavrel::win32 {

// Gives one of a window's scroll bars a range of `extent` pixels of which
// `page` are in view.
void SetScrollExtent(HWND window, int bar, int extent, int page);

// Moves one of a window's scroll bars to `position` (Windows keeps it in
// range) and repaints the window.
void SetScrollPosition(HWND window, int bar, int position);

// Moves a scroll bar as its request asks: a `line`, a page, the thumb or an
// end; other requests leave it where it is.
void FollowScrollRequest(HWND window, int bar, int request, int line);

}  // namespace tavrel::win32
