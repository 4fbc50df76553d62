#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/placement.h"

namespace tavrel::app {
namespace {

using layout::Point;
using layout::Rect;
using layout::Size;

constexpr Rect Screen{0, 0, 1280, 1000};
constexpr Size Preview{400, 300};
constexpr Rect MainWindow{795, 125, 189, 241};

// An open preview of the usual size at `at`.
Rect OpenAt(Point at) { return {at.X, at.Y, Preview.Width, Preview.Height}; }
Point CornerOf(const Rect& r) { return {r.Left, r.Top}; }

testing::AssertionResult At(Point actual, Point expected) {
  if (actual.X == expected.X && actual.Y == expected.Y) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "at " << actual.X << "," << actual.Y << " instead of "
                                     << expected.X << "," << expected.Y;
}

TEST(PreviewPositionTest, BesideTheMainWindowOrAtTheTopLeft) {
  struct Case {
    const char* Name;
    std::optional<Rect> Main;
    Rect WorkArea;
    int Dpi;
    Point Expected;
  };
  const Case cases[] = {
      {"right of the main window", Rect{100, 125, 189, 241}, Screen, 96, {297, 125}},
      {"left where the right has no room", MainWindow, Screen, 96, {387, 125}},
      {"neither side: the right, moved inside",
       Rect{200, 125, 189, 241},
       {0, 0, 600, 480},
       96,
       {200, 125}},
      {"gaps scaled with the dots per inch", Rect{100, 125, 189, 241}, Screen, 192, {305, 125}},
      {"no main window", std::nullopt, {-1280, 40, 1280, 960}, 96, {-1272, 48}},
      {"a main window low on the screen", Rect{100, 900, 189, 241}, Screen, 96, {297, 700}},
      {"right, ending at the work area's last pixel",
       Rect{500, 125, 189, 241},
       {0, 0, 1097, 1000},
       96,
       {697, 125}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_TRUE(At(PreviewPosition(Preview, c.Main, {}, c.WorkArea, c.Dpi), c.Expected));
  }
}

// Opened one after another, previews cascade and never share a place, also
// once the cascade has filled the screen; a place freed is used again.
TEST(PreviewPositionTest, PreviewsCascadeAndNeverLieOnTopOfEachOther) {
  const Rect small{0, 0, 640, 480};
  std::vector<Rect> open;
  for (int i = 0; i < 60; ++i) {
    const Point at = PreviewPosition(Preview, MainWindow, open, small, 96);
    for (const Rect& other : open) {
      ASSERT_FALSE(at.X == other.Left && at.Y == other.Top) << "preview " << i;
    }
    open.push_back(OpenAt(at));
  }
  EXPECT_TRUE(At(CornerOf(open[0]), {240, 125}));
  EXPECT_TRUE(At(CornerOf(open[1]), {264, 149}));
  // 640 - 400 = 240 leaves no room for a step right: no run holds a second
  // place, and the cascade goes on past the screen's edge.
  EXPECT_TRUE(At(CornerOf(open[6]), {240 + 6 * 24, 125 + 6 * 24}));

  open.erase(open.begin() + 1);
  EXPECT_TRUE(At(PreviewPosition(Preview, MainWindow, open, small, 96), {264, 149}));
}

TEST(PreviewPositionTest, ACascadeThatReachesTheBottomStartsAgainFurtherRight) {
  const Rect area{0, 0, 1280, 400};
  std::vector<Rect> open;
  for (int i = 0; i < 6; ++i)
    open.push_back(OpenAt(PreviewPosition(Preview, std::nullopt, open, area, 96)));
  // Four places fit down from the top (8, 32, 56, 80 with 300 of 400 high).
  EXPECT_TRUE(At(CornerOf(open[3]), {80, 80}));
  EXPECT_TRUE(At(CornerOf(open[4]), {32, 8}));
  EXPECT_TRUE(At(CornerOf(open[5]), {56, 32}));
}

// Previews of other sizes left of the main window end level with each other
// at its left: each new one still goes a step down from the others.
TEST(PreviewPositionTest, PreviewsOfAnySizeCascade) {
  const Rect screen{0, 0, 1280, 1024};
  const Size sizes[] = {{680, 600}, {580, 330}, {600, 420}, {680, 600}};
  const Point expected[] = {{107, 125}, {231, 149}, {235, 173}, {179, 197}};
  std::vector<Rect> open;
  for (std::size_t i = 0; i < std::size(sizes); ++i) {
    SCOPED_TRACE("preview " + std::to_string(i));
    const Point at = PreviewPosition(sizes[i], MainWindow, open, screen, 96);
    EXPECT_TRUE(At(at, expected[i]));
    open.push_back({at.X, at.Y, sizes[i].Width, sizes[i].Height});
  }
}

// A place that a window manager moved by a few pixels is still taken.
TEST(PreviewPositionTest, APreviewMovedByLessThanAStepStillTakesItsPlace) {
  const std::vector<Rect> open{OpenAt({297 + 3, 125 - 2})};
  EXPECT_TRUE(At(PreviewPosition(Preview, Rect{100, 125, 189, 241}, open, Screen, 96), {321, 149}));
}

TEST(BoxPositionTest, OverItsWindowAndOnItsWorkArea) {
  struct Case {
    const char* Name;
    Rect Owner;
    Point Expected;
  };
  const Size box{300, 120};
  const Case cases[] = {
      {"centred over its window", MainWindow, {740, 185}},
      {"a window at the right edge", {1200, 125, 189, 241}, {980, 185}},
      {"a window above the top", {100, -200, 189, 241}, {45, 0}},
      {"a window on another screen", {-1000, 300, 189, 241}, {0, 360}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_TRUE(At(BoxPosition(box, c.Owner, Screen), c.Expected));
  }
}

}  // namespace
}  // namespace tavrel::app
