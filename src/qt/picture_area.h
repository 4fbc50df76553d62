#pragma once

#include <QImage>
#include <QScrollArea>
#include <QWidget>
#include <functional>

namespace tavrel::qt {

// One frame drawn at a whole-number zoom, every pixel a square block of the
// frame's colour: no smoothing, whatever the zoom.
class PictureCanvas final : public QWidget {
 public:
  explicit PictureCanvas(QWidget* parent = nullptr);

  void SetPicture(QImage frame, int zoom);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage frame_;
  int zoom_ = 1;
};

// The canvas, centred, with scroll bars once it outgrows the area. Ctrl and
// the wheel zoom instead of scrolling.
class PictureArea final : public QScrollArea {
 public:
  using ZoomHandler = std::function<void(int steps)>;

  explicit PictureArea(ZoomHandler zoom, QWidget* parent = nullptr);

  PictureCanvas& Canvas() { return *canvas_; }
  // Large enough for the whole picture; the window keeps itself on the screen.
  QSize sizeHint() const override;

 protected:
  void wheelEvent(QWheelEvent* event) override;

 private:
  ZoomHandler zoom_;
  PictureCanvas* canvas_;
  int wheelAngle_ = 0;  // eighths of a degree not yet turned into a step
};

}  // namespace tavrel::qt
