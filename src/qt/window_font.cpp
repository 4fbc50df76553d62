#include "window_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace tavrel::qt {
namespace {

constexpr int FontPixelSize = 12;

// Monospaced Japanese gothics first, the one the window was drawn for at the head.
const QStringList& PreferredFamilies() {
  static const QStringList families = {
      "ＭＳ ゴシック",         "MS Gothic",        "IPAGothic",
      "IPAゴシック",           "TakaoGothic",      "VL Gothic",
      "Noto Sans Mono CJK JP", "Noto Sans CJK JP",
  };
  return families;
}

QString ChooseFamily() {
  for (const QString& family : PreferredFamilies()) {
    if (QFontDatabase::hasFamily(family)) return family;
  }
  const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
  if (!japanese.isEmpty()) return japanese.front();
  return PreferredFamilies().front();
}

}  // namespace

QFont WindowFont() {
  QFont font(ChooseFamily());
  font.setPixelSize(FontPixelSize);
  return font;
}

}  // namespace tavrel::qt
