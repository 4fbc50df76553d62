#pragma once

#include <QImage>
#include <QListWidget>
#include <functional>

namespace tavrel::qt {

// Every frame as a small picture in one row, the one shown highlighted; a
// click chooses a frame.
class FrameStrip final : public QListWidget {
 public:
  using ChooseHandler = std::function<void(int index)>;

  explicit FrameStrip(ChooseHandler choose, QWidget* parent = nullptr);

  // Frames 0 to count - 1, each drawn by `frame` only while the strip is filled.
  void SetFrames(int count, const std::function<QImage(int index)>& frame);
  void SetCurrent(int index);

 private:
  ChooseHandler choose_;
};

// `frame` enlarged by whole pixels or made smaller to fit a square of `side` pixels.
QImage Thumbnail(const QImage& frame, int side);

}  // namespace tavrel::qt
