#pragma once

#include <string_view>

// Where the window and its controls stand, in pixels at 96 dots per inch.
namespace tavrel::app::layout {

struct Point {
  int X;
  int Y;
};

struct Size {
  int Width;
  int Height;
};

struct Rect {
  int Left;
  int Top;
  int Width;
  int Height;
};

inline constexpr int DesignDpi = 96;

inline constexpr Point WindowPosition{.X = 795, .Y = 125};
// Frame and menu bar included, as the window was drawn on its home system.
inline constexpr Size OuterSize{.Width = 189, .Height = 241};
inline constexpr int Margin = 8;

inline constexpr Rect GroupBox1{.Left = Margin, .Top = Margin, .Width = 165, .Height = 177};
inline constexpr Size ClientSize{.Width = GroupBox1.Left + GroupBox1.Width + Margin,
                                 .Height = GroupBox1.Top + GroupBox1.Height + Margin};
// The frame and title bar around a window, menu bar left out, as the window
// was drawn: what a toolkit allows for before a window manager has framed it.
inline constexpr int DesignMenuBarHeight = 20;
inline constexpr Size DesignFrame{
    .Width = OuterSize.Width - ClientSize.Width,
    .Height = OuterSize.Height - ClientSize.Height - DesignMenuBarHeight};

// Relative to the group box, like the option controls (app/option_controls.h).
// The empty band at the foot of the group box shows a batch's work: the
// current file above a thin bar. Both are hidden while no batch runs.
inline constexpr Rect ProgressText{.Left = 12, .Top = 124, .Width = 141, .Height = 16};
inline constexpr Rect ProgressBar{.Left = 12, .Top = 144, .Width = 141, .Height = 10};

inline constexpr std::string_view FontFamily = "ＭＳ ゴシック";
inline constexpr int FontPixelSize = 12;

}  // namespace tavrel::app::layout
