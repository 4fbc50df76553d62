/*
 * Writes and reads whole files for the Qt tests and builds a minimal palette BMP in memory.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QtEndian>

namespace tavrel::qt::testing {

inline bool WriteFile(const QString& path, const QByteArray& bytes) {
  // Missing folders are made first, so a test can write straight to menu/a.til. WriteOnly then
  // empties an existing file, and a short write counts as failure.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray ReadFile(const QString& path) {
  QFile file(path);
  // A file that cannot be opened and an empty one both give an empty array.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A 4 x 2 pixel, 256-colour BMP: the smallest image the BMH conversion takes
// without row padding getting in the way.
inline QByteArray SmallBmp() {
  constexpr int Width = 4;
  constexpr int Height = 2;
  // File header, info header and 256 palette entries of 4 bytes: 1078, so the file is 1086 bytes.
  constexpr int PixelOffset = 14 + 40 + 1024;
  constexpr int FileSize = PixelOffset + Width * Height;
  QByteArray bmp(FileSize, '\0');
  auto put16 = [&](int at, quint16 value) { qToLittleEndian(value, bmp.data() + at); };
  auto put32 = [&](int at, quint32 value) { qToLittleEndian(value, bmp.data() + at); };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(2, FileSize);
  put32(10, PixelOffset);
  put32(14, 40);
  put32(18, Width);
  put32(22, Height);
  put16(26, 1);
  put16(28, 8);
  put32(34, Width * Height);
  put32(46, 256);
  put32(50, 256);
  for (int i = 0; i < 256; ++i) bmp[54 + 4 * i + 1] = static_cast<char>(i);  // a green ramp
  for (int i = 0; i < Width * Height; ++i) bmp[PixelOffset + i] = static_cast<char>(i + 1);
  return bmp;
}

}  // namespace tavrel::qt::testing
