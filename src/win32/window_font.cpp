#include "window_font.h"

#include "dpi.h"
#include "wide_text.h"
#include "window_layout.h"

namespace tavrel::win32 {

HFONT MakeWindowFont(int dpi) {
  namespace layout = app::layout;
  return CreateFontW(-Scale(layout::FontPixelSize, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                     SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     FIXED_PITCH | FF_MODERN, Widen(layout::FontFamily).c_str());
}

}  // namespace tavrel::win32
