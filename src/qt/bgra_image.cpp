#include "qt/bgra_image.h"

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

namespace tavrel::qt {

// ARGB32 holds each pixel as one 32-bit word, which only a little-endian
// machine stores as blue, green, red, alpha.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "BGRA bytes are read as ARGB32 words");

QImage ToQImage(const app::BgraImage& image) {
  if (image.Width <= 0 || image.Height <= 0) return {};
  const QImage view(image.Pixels.data(), image.Width, image.Height,
                    static_cast<qsizetype>(image.Width) * 4, QImage::Format_ARGB32);
  return view.copy();
}

std::optional<std::vector<std::uint8_t>> PngBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return std::nullopt;
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace tavrel::qt
