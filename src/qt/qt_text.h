#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tavrel::qt {

// The shared texts are UTF-8; Qt holds UTF-16.
inline QString ToQString(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace tavrel::qt
