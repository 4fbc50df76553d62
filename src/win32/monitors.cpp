/*
 * Reads monitor work areas, which leave out the taskbar, and turns their edges into position and
 * size.
 */
#include "win32/monitors.h"

namespace tavrel::win32 {
namespace {

app::layout::Rect ToRect(const RECT& r) {
  return {.Left = r.left, .Top = r.top, .Width = r.right - r.left, .Height = r.bottom - r.top};
}

BOOL CALLBACK AddWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  // A monitor that cannot be read is left out; TRUE keeps the enumeration going.
  if (!GetMonitorInfoW(monitor, &info)) return TRUE;
  auto* areas = reinterpret_cast<std::vector<app::layout::Rect>*>(list);
  const app::layout::Rect area = ToRect(info.rcWork);
  if ((info.dwFlags & MONITORINFOF_PRIMARY) != 0) {
    // The primary monitor moves to the front whenever it turns up; the others keep their order.
    areas->insert(areas->begin(), area);
  } else {
    areas->push_back(area);
  }
  return TRUE;
}

}  // namespace

std::vector<app::layout::Rect> MonitorWorkAreas() {
  std::vector<app::layout::Rect> areas;
  EnumDisplayMonitors(nullptr, nullptr, AddWorkArea, reinterpret_cast<LPARAM>(&areas));
  return areas;
}

app::layout::Rect WorkAreaOf(HWND window) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
  return ToRect(info.rcWork);
}

}  // namespace tavrel::win32
