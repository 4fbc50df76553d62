/*
 * Builds the font at a pixel size scaled to the dpi; the negative height makes GDI match the
 * character height, not the taller cell height.
 */
#include "win32/window_font.h"

#include "app/window_layout.h"
#include "win32/dpi.h"
#include "windows_text/wide_text.h"

namespace tavrel::win32 {

HFONT MakeWindowFont(int dpi) {
  namespace layout = app::layout;
  return CreateFontW(-Scale(layout::FontPixelSize, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                     SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     FIXED_PITCH | FF_MODERN, Widen(layout::FontFamily).c_str());
}

}  // namespace tavrel::win32
