#pragma once

#include <optional>
#include <span>

#include "app/window_layout.h"

// Where windows open, in the pixels of the toolkit's screen coordinates. The
// toolkits give the work areas of all screens, the primary one first.
namespace tavrel::app {

// The main window's designed position where the whole window fits one work
// area there; otherwise the least move into the work area it overlaps most,
// or the nearest when it overlaps none. A window larger than its work area
// keeps its top left corner, and so its title bar, on it.
layout::Point MainWindowPosition(layout::Size outer, std::span<const layout::Rect> workAreas,
                                 layout::Point designed = layout::WindowPosition);

// Where a new preview window opens: beside the main window, right of it where
// it fits and else left of it, tops level; without a main window at the top
// left of the work area. Where another preview already stands within a step
// of that place (its top, and its left or its right edge, so that previews of
// any size beside the main window count), it goes a step down and right, and
// a run that would leave the work area starts again from the top a step
// further right, so no preview ever opens within a step of another. Gaps and
// steps are given at 96 dots per inch and scaled by `dpi`.
layout::Point PreviewPosition(layout::Size outer, const std::optional<layout::Rect>& mainWindow,
                              std::span<const layout::Rect> openPreviews,
                              const layout::Rect& workArea, int dpi);

// Where a box of `outer` size opens: centred over its window, moved the least
// way onto that window's work area.
layout::Point BoxPosition(layout::Size outer, const layout::Rect& owner,
                          const layout::Rect& workArea);

}  // namespace tavrel::app
