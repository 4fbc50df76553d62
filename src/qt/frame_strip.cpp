/*
 * Shows the frames as a row of icons in a list widget. SetFrames rebuilds the row through
 * Thumbnail, a click passes the row number to the handler, and SetCurrent moves the highlight from
 * code. Only itemClicked is connected, so SetCurrent never calls the handler back.
 */
#include "qt/frame_strip.h"

#include <QIcon>
#include <QPixmap>
#include <QScrollBar>
#include <algorithm>
#include <utility>

namespace tavrel::qt {
namespace {

constexpr int ThumbnailSide = 64;
// Room around each picture for the highlight of the current one to show.
constexpr int ItemPadding = 3;

}  // namespace

// With side 64, a 20x10 frame has zoom 64 / 20 = 3 and becomes 60x30, while 128x64 shrinks to
// 64x32. An empty frame is returned as it is, which also keeps the division from having a zero
// divisor.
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
  setViewMode(QListView::ListMode);
  setFlow(QListView::LeftToRight);
  setWrapping(false);
  setMovement(QListView::Static);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setIconSize(QSize(ThumbnailSide, ThumbnailSide));
  setStyleSheet(QString("QListView::item { padding: %1px; }").arg(ItemPadding));
  // 64 + 4 * 3 = 76 pixels, plus the frame and the scroll bar, whose room is kept even while it is
  // hidden.
  setFixedHeight(ThumbnailSide + 4 * ItemPadding + 2 * frameWidth() +
                 horizontalScrollBar()->sizeHint().height());
  connect(this, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { choose_(row(item)); });
}

void FrameStrip::SetFrames(int count, const std::function<QImage(int index)>& frame) {
  clear();
  for (int index = 0; index < count; ++index) {
    // The current frame is marked by the highlight around it, never by tinting its colours.
    const QPixmap thumbnail = QPixmap::fromImage(Thumbnail(frame(index), ThumbnailSide));
    if (index == 0) setIconSize(thumbnail.size());  // every frame has the same size
    QIcon icon(thumbnail);
    icon.addPixmap(thumbnail, QIcon::Selected);
    auto* item = new QListWidgetItem(icon, {});
    item->setSizeHint(thumbnail.size() + QSize(2 * ItemPadding, 2 * ItemPadding));
    addItem(item);
  }
}

void FrameStrip::SetCurrent(int index) {
  // Avoids scrolling the strip again when the frame is already current.
  if (index == currentRow()) return;
  setCurrentRow(index);
  scrollToItem(item(index));
}

}  // namespace tavrel::qt
