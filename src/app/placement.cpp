#include "app/placement.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace tavrel::app {
namespace {

using layout::Point;
using layout::Rect;
using layout::Size;

// Between the main window and a preview, and from one preview of a cascade to the next.
constexpr int PreviewGap = 8;
constexpr int CascadeStep = 24;

int Right(const Rect& r) { return r.Left + r.Width; }
int Bottom(const Rect& r) { return r.Top + r.Height; }

bool Contains(const Rect& area, const Rect& r) {
  return r.Left >= area.Left && r.Top >= area.Top && Right(r) <= Right(area) &&
         Bottom(r) <= Bottom(area);
}

std::int64_t Overlap(const Rect& a, const Rect& b) {
  const std::int64_t width = std::min(Right(a), Right(b)) - std::max(a.Left, b.Left);
  const std::int64_t height = std::min(Bottom(a), Bottom(b)) - std::max(a.Top, b.Top);
  return width > 0 && height > 0 ? width * height : 0;
}

// Squared distance between the nearest points of two rectangles.
std::int64_t Distance(const Rect& a, const Rect& b) {
  const std::int64_t dx = std::max({0, b.Left - Right(a), a.Left - Right(b)});
  const std::int64_t dy = std::max({0, b.Top - Bottom(a), a.Top - Bottom(b)});
  return dx * dx + dy * dy;
}

// The start of a stretch of `length` moved the least way into the area's
// stretch; its near end when it is longer.
int Into(int start, int length, int areaStart, int areaLength) {
  return std::max(areaStart, std::min(start, areaStart + areaLength - length));
}

Point Into(Point at, Size outer, const Rect& area) {
  return {.X = Into(at.X, outer.Width, area.Left, area.Width),
          .Y = Into(at.Y, outer.Height, area.Top, area.Height)};
}

// The work area a window at `r` belongs to: the one it overlaps most, else the nearest.
const Rect& HomeArea(const Rect& r, std::span<const Rect> workAreas) {
  const Rect* best = &workAreas.front();
  std::int64_t bestOverlap = -1;
  std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
  for (const Rect& area : workAreas) {
    const std::int64_t overlap = Overlap(r, area);
    const std::int64_t distance = Distance(r, area);
    if (overlap > bestOverlap || (overlap == 0 && bestOverlap == 0 && distance < bestDistance)) {
      best = &area;
      bestOverlap = overlap;
      bestDistance = distance;
    }
  }
  return *best;
}

bool Near(int a, int b, int step) { return std::abs(a - b) < step; }

// Within a step of an open preview: level with it, and aligned at the left as
// a cascade is, or at the right as previews left of the main window are.
bool Taken(const Rect& r, std::span<const Rect> openPreviews, int step) {
  return std::any_of(openPreviews.begin(), openPreviews.end(), [&](const Rect& open) {
    return Near(r.Top, open.Top, step) &&
           (Near(r.Left, open.Left, step) || Near(Right(r), Right(open), step));
  });
}

bool Fits(Point at, Size outer, const Rect& area) {
  return Contains(area, {.Left = at.X, .Top = at.Y, .Width = outer.Width, .Height = outer.Height});
}

}  // namespace

Point MainWindowPosition(Size outer, std::span<const Rect> workAreas, Point designed) {
  if (workAreas.empty()) return designed;
  const Rect window{
      .Left = designed.X, .Top = designed.Y, .Width = outer.Width, .Height = outer.Height};
  if (std::any_of(workAreas.begin(), workAreas.end(),
                  [&](const Rect& area) { return Contains(area, window); })) {
    return designed;
  }
  return Into(designed, outer, HomeArea(window, workAreas));
}

Point PreviewPosition(Size outer, const std::optional<Rect>& mainWindow,
                      std::span<const Rect> openPreviews, const Rect& workArea, int dpi) {
  const int gap = PreviewGap * dpi / layout::DesignDpi;
  const int step = std::max(1, CascadeStep * dpi / layout::DesignDpi);
  Point start{.X = workArea.Left + gap, .Y = workArea.Top + gap};
  if (mainWindow) {
    const Point right{.X = Right(*mainWindow) + gap, .Y = mainWindow->Top};
    const Point left{.X = mainWindow->Left - gap - outer.Width, .Y = mainWindow->Top};
    start = Fits(right, outer, workArea) || !Fits(left, outer, workArea) ? right : left;
  }
  start = Into(start, outer, workArea);

  // Runs of the cascade, each a step further right than the one before; every
  // place in them differs from every other.
  for (int run = 0;; ++run) {
    const Point first{.X = start.X + run * step, .Y = start.Y};
    if (!Fits(first, outer, workArea)) break;
    for (Point at = first; Fits(at, outer, workArea); at = {.X = at.X + step, .Y = at.Y + step}) {
      if (!Taken({.Left = at.X, .Top = at.Y, .Width = outer.Width, .Height = outer.Height},
                 openPreviews, step)) {
        return at;
      }
    }
  }
  // Every place on the work area is taken, or the window is larger than it:
  // the cascade goes on past its edge rather than onto another preview.
  Point at = start;
  while (Taken({.Left = at.X, .Top = at.Y, .Width = outer.Width, .Height = outer.Height},
               openPreviews, step)) {
    at = {.X = at.X + step, .Y = at.Y + step};
  }
  return at;
}

Point BoxPosition(Size outer, const Rect& owner, const Rect& workArea) {
  const Point centred{.X = owner.Left + (owner.Width - outer.Width) / 2,
                      .Y = owner.Top + (owner.Height - outer.Height) / 2};
  return Into(centred, outer, workArea);
}

}  // namespace tavrel::app
