/*
 * Opens preview windows, at most one per file, and finds a place for each new one. Open compares
 * the files' identities rather than the paths as typed; a match is brought forward, otherwise a
 * window is built, placed, listed and shown. The windows own themselves, so the list only watches
 * them.
 */
#include "qt/preview_windows.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <optional>
#include <vector>

#include "app/placement.h"
#include "qt/preview_window.h"

namespace tavrel::qt {

QString FileIdentity(const QString& path) {
  const QFileInfo file(path);
  const QString canonical = file.canonicalFilePath();
  // The canonical path is empty for a missing file. With /tmp as the working folder, "a.bmp" and
  // "./a.bmp" both give "/tmp/a.bmp"; links are resolved only while the file exists.
  return canonical.isEmpty() ? file.absoluteFilePath() : canonical;
}

PreviewWindow* PreviewWindows::Open(const QString& path) {
  // Closed windows leave null entries, and the loop below uses each entry unchecked.
  windows_.removeAll(nullptr);
  const QString identity = FileIdentity(path);
  for (const QPointer<PreviewWindow>& window : windows_) {
    if (FileIdentity(window->Path()) != identity) continue;
    // Only the minimized flag is cleared, so a maximized window stays maximized.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
    return window;
  }
  auto* window = new PreviewWindow(dialogs_, path);
  // Placed before it is shown, so it doesn't appear elsewhere and jump. The constructor has
  // already given it the size that PlaceFor reads.
  window->move(PlaceFor(*window));
  windows_.append(window);
  window->show();
  return window;
}

// Qt's pixels are the design's: no scaling by the dots per inch.
QPoint PreviewWindows::PlaceFor(const QWidget& window) const {
  namespace layout = app::layout;
  const QScreen* screen = mainWindow_ != nullptr ? mainWindow_->screen() : window.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return window.pos();
  const QRect area = screen->availableGeometry();
  std::optional<layout::Rect> main;
  if (mainWindow_ != nullptr) {
    const QRect frame = mainWindow_->frameGeometry();
    main = layout::Rect{
        .Left = frame.x(), .Top = frame.y(), .Width = frame.width(), .Height = frame.height()};
  }
  std::vector<layout::Rect> taken;
  for (const QPointer<PreviewWindow>& other : windows_) {
    if (other == nullptr || !other->isVisible()) continue;
    const QRect frame = other->frameGeometry();
    taken.push_back(
        {.Left = frame.x(), .Top = frame.y(), .Width = frame.width(), .Height = frame.height()});
  }
  // The new window has no real frame until it is shown, so the design's frame is added to its
  // size; the windows already open are measured with theirs.
  const layout::Point at = app::PreviewPosition(
      {.Width = window.width() + layout::DesignFrame.Width,
       .Height = window.height() + layout::DesignFrame.Height},
      main, taken,
      {.Left = area.x(), .Top = area.y(), .Width = area.width(), .Height = area.height()},
      layout::DesignDpi);
  return {at.X, at.Y};
}

}  // namespace tavrel::qt
