#include "frame_strip.h"

#include <QIcon>
#include <QPixmap>
#include <QScrollBar>
#include <algorithm>
#include <utility>

namespace tavrel::qt {
namespace {

constexpr int ThumbnailSide = 48;
constexpr int ItemPadding = 8;

}  // namespace

QImage Thumbnail(const QImage& frame, int side) {
  const int longer = std::max(frame.width(), frame.height());
  if (longer <= 0) return frame;
  if (longer > side) {
    return frame.scaled(side, side, Qt::KeepAspectRatio, Qt::FastTransformation);
  }
  const int zoom = side / longer;
  return frame.scaled(frame.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

FrameStrip::FrameStrip(ChooseHandler choose, QWidget* parent)
    : QListWidget(parent), choose_(std::move(choose)) {
  setObjectName("FrameStrip");
  setViewMode(QListView::IconMode);
  setFlow(QListView::LeftToRight);
  setWrapping(false);
  setMovement(QListView::Static);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setIconSize(QSize(ThumbnailSide, ThumbnailSide));
  setGridSize(QSize(ThumbnailSide + ItemPadding, ThumbnailSide + ItemPadding));
  setFixedHeight(ThumbnailSide + ItemPadding + 2 * frameWidth() +
                 horizontalScrollBar()->sizeHint().height());
  connect(this, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { choose_(row(item)); });
}

void FrameStrip::SetFrames(int count, const std::function<QImage(int index)>& frame) {
  clear();
  for (int index = 0; index < count; ++index) {
    addItem(
        new QListWidgetItem(QIcon(QPixmap::fromImage(Thumbnail(frame(index), ThumbnailSide))), {}));
  }
}

void FrameStrip::SetCurrent(int index) {
  if (index == currentRow()) return;
  setCurrentRow(index);
  scrollToItem(item(index));
}

}  // namespace tavrel::qt
