#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/placement.h"

namespace tavrel::app {
namespace {

using layout::Point;
using layout::Rect;
using layout::Size;

constexpr Rect Screen{.Left = 0, .Top = 0, .Width = 1280, .Height = 1000};
constexpr Size Preview{.Width = 400, .Height = 300};
constexpr Rect MainWindow{.Left = 795, .Top = 125, .Width = 189, .Height = 241};

// An open preview of the usual size at `at`.
Rect OpenAt(Point at) {
  return {.Left = at.X, .Top = at.Y, .Width = Preview.Width, .Height = Preview.Height};
}
Point CornerOf(const Rect& r) { return {.X = r.Left, .Y = r.Top}; }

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
      {"right of the main window",
       Rect{.Left = 100, .Top = 125, .Width = 189, .Height = 241},
       Screen,
       96,
       {.X = 297, .Y = 125}},
      {"left where the right has no room", MainWindow, Screen, 96, {.X = 387, .Y = 125}},
      {"neither side: the right, moved inside",
       Rect{.Left = 200, .Top = 125, .Width = 189, .Height = 241},
       {.Left = 0, .Top = 0, .Width = 600, .Height = 480},
       96,
       {.X = 200, .Y = 125}},
      {"gaps scaled with the dots per inch",
       Rect{.Left = 100, .Top = 125, .Width = 189, .Height = 241},
       Screen,
       192,
       {.X = 305, .Y = 125}},
      {"no main window",
       std::nullopt,
       {.Left = -1280, .Top = 40, .Width = 1280, .Height = 960},
       96,
       {.X = -1272, .Y = 48}},
      {"a main window low on the screen",
       Rect{.Left = 100, .Top = 900, .Width = 189, .Height = 241},
       Screen,
       96,
       {.X = 297, .Y = 700}},
      {"right, ending at the work area's last pixel",
       Rect{.Left = 500, .Top = 125, .Width = 189, .Height = 241},
       {.Left = 0, .Top = 0, .Width = 1097, .Height = 1000},
       96,
       {.X = 697, .Y = 125}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_TRUE(At(PreviewPosition(Preview, c.Main, {}, c.WorkArea, c.Dpi), c.Expected));
  }
}

// Opened one after another, previews cascade and never share a place, also
// once the cascade has filled the screen; a place freed is used again.
TEST(PreviewPositionTest, PreviewsCascadeAndNeverLieOnTopOfEachOther) {
  const Rect small{.Left = 0, .Top = 0, .Width = 640, .Height = 480};
  std::vector<Rect> open;
  for (int i = 0; i < 60; ++i) {
    const Point at = PreviewPosition(Preview, MainWindow, open, small, 96);
    for (const Rect& other : open) {
      ASSERT_FALSE(at.X == other.Left && at.Y == other.Top) << "preview " << i;
    }
    open.push_back(OpenAt(at));
  }
  EXPECT_TRUE(At(CornerOf(open[0]), {.X = 240, .Y = 125}));
  EXPECT_TRUE(At(CornerOf(open[1]), {.X = 264, .Y = 149}));
  // 640 - 400 = 240 leaves no room for a step right: no run holds a second
  // place, and the cascade goes on past the screen's edge.
  EXPECT_TRUE(At(CornerOf(open[6]), {.X = 240 + 6 * 24, .Y = 125 + 6 * 24}));

  open.erase(open.begin() + 1);
  EXPECT_TRUE(At(PreviewPosition(Preview, MainWindow, open, small, 96), {.X = 264, .Y = 149}));
}

TEST(PreviewPositionTest, ACascadeThatReachesTheBottomStartsAgainFurtherRight) {
  const Rect area{.Left = 0, .Top = 0, .Width = 1280, .Height = 400};
  std::vector<Rect> open;
  for (int i = 0; i < 6; ++i)
    open.push_back(OpenAt(PreviewPosition(Preview, std::nullopt, open, area, 96)));
  // Four places fit down from the top (8, 32, 56, 80 with 300 of 400 high).
  EXPECT_TRUE(At(CornerOf(open[3]), {.X = 80, .Y = 80}));
  EXPECT_TRUE(At(CornerOf(open[4]), {.X = 32, .Y = 8}));
  EXPECT_TRUE(At(CornerOf(open[5]), {.X = 56, .Y = 32}));
}

// Previews of other sizes left of the main window end level with each other
// at its left: each new one still goes a step down from the others.
TEST(PreviewPositionTest, PreviewsOfAnySizeCascade) {
  const Rect screen{.Left = 0, .Top = 0, .Width = 1280, .Height = 1024};
  const Size sizes[] = {{.Width = 680, .Height = 600},
                        {.Width = 580, .Height = 330},
                        {.Width = 600, .Height = 420},
                        {.Width = 680, .Height = 600}};
  const Point expected[] = {
      {.X = 107, .Y = 125}, {.X = 231, .Y = 149}, {.X = 235, .Y = 173}, {.X = 179, .Y = 197}};
  std::vector<Rect> open;
  for (std::size_t i = 0; i < std::size(sizes); ++i) {
    SCOPED_TRACE("preview " + std::to_string(i));
    const Point at = PreviewPosition(sizes[i], MainWindow, open, screen, 96);
    EXPECT_TRUE(At(at, expected[i]));
    open.push_back({.Left = at.X, .Top = at.Y, .Width = sizes[i].Width, .Height = sizes[i].Height});
  }
}

// A place that a window manager moved by a few pixels is still taken.
TEST(PreviewPositionTest, APreviewMovedByLessThanAStepStillTakesItsPlace) {
  const std::vector<Rect> open{OpenAt({.X = 297 + 3, .Y = 125 - 2})};
  EXPECT_TRUE(
      At(PreviewPosition(Preview, Rect{.Left = 100, .Top = 125, .Width = 189, .Height = 241}, open,
                         Screen, 96),
         {.X = 321, .Y = 149}));
}

TEST(BoxPositionTest, OverItsWindowAndOnItsWorkArea) {
  struct Case {
    const char* Name;
    Rect Owner;
    Point Expected;
  };
  const Size box{.Width = 300, .Height = 120};
  const Case cases[] = {
      {"centred over its window", MainWindow, {.X = 740, .Y = 185}},
      {"a window at the right edge",
       {.Left = 1200, .Top = 125, .Width = 189, .Height = 241},
       {.X = 980, .Y = 185}},
      {"a window above the top",
       {.Left = 100, .Top = -200, .Width = 189, .Height = 241},
       {.X = 45, .Y = 0}},
      {"a window on another screen",
       {.Left = -1000, .Top = 300, .Width = 189, .Height = 241},
       {.X = 0, .Y = 360}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_TRUE(At(BoxPosition(box, c.Owner, Screen), c.Expected));
  }
}

}  // namespace
}  // namespace tavrel::app
