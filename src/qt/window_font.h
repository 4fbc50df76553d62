#pragma once

#include <QFont>

namespace tavrel::qt {

// "ＭＳ ゴシック" at 12 pixels, or the first installed Japanese font of the same
// kind when it is absent, so that the captions never show as empty boxes.
QFont WindowFont();

}  // namespace tavrel::qt
