#include "qt/picture_area.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <utility>

namespace tavrel::qt {
namespace {

// A wheel notch turns 15 degrees, reported in eighths of a degree.
constexpr int NotchAngle = 120;

}  // namespace

PictureCanvas::PictureCanvas(QWidget* parent) : QWidget(parent) {
  setObjectName("Picture");
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureCanvas::SetPicture(QImage frame, int zoom) {
  frame_ = std::move(frame);
  zoom_ = zoom;
  setFixedSize(frame_.size() * zoom_);
  update();
}

// The painter samples the nearest frame pixel: at a whole-number scale each
// one becomes a block of zoom x zoom pixels.
void PictureCanvas::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.setClipRegion(event->region());
  painter.scale(zoom_, zoom_);
  painter.drawImage(QPoint(0, 0), frame_);
}

PictureArea::PictureArea(ZoomHandler zoom, QWidget* parent)
    : QScrollArea(parent), zoom_(std::move(zoom)), canvas_(new PictureCanvas) {
  setObjectName("PictureArea");
  setAlignment(Qt::AlignCenter);
  setWidgetResizable(false);
  setWidget(canvas_);
}

QSize PictureArea::sizeHint() const {
  const int frame = 2 * frameWidth();
  return canvas_->size() + QSize(frame, frame);
}

void PictureArea::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    wheelAngle_ = 0;
    QScrollArea::wheelEvent(event);
    return;
  }
  event->accept();
  wheelAngle_ += event->angleDelta().y();
  const int steps = wheelAngle_ / NotchAngle;
  wheelAngle_ -= steps * NotchAngle;
  if (steps != 0) zoom_(steps);
}

}  // namespace tavrel::qt
