/*
 * Chooses the window's font by trying a fixed list of families in order, then whatever Japanese
 * family is installed.
 */
#include "qt/window_font.h"

#include <QFontDatabase>
#include <QStringList>

#include "app/window_layout.h"
#include "qt/qt_text.h"

namespace tavrel::qt {
namespace {

// Monospaced Japanese gothics first, the one the window was drawn for at the head.
const QStringList& PreferredFamilies() {
  static const QStringList families = {
      ToQString(app::layout::FontFamily),
      "MS Gothic",
      "IPAGothic",
      "IPAゴシック",
      "TakaoGothic",
      "VL Gothic",
      "Noto Sans Mono CJK JP",
      "Noto Sans CJK JP",
  };
  return families;
}

QString ChooseFamily() {
  for (const QString& family : PreferredFamilies()) {
    if (QFontDatabase::hasFamily(family)) return family;
  }
  const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
  if (!japanese.isEmpty()) return japanese.front();
  // With no Japanese font at all, the first choice is named anyway and Qt substitutes another.
  return PreferredFamilies().front();
}

}  // namespace

QFont WindowFont() {
  QFont font(ChooseFamily());
  // Pixels rather than points, so the text's size doesn't follow the screen's dots per inch.
  font.setPixelSize(app::layout::FontPixelSize);
  return font;
}

}  // namespace tavrel::qt
