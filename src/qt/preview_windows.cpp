#include "preview_windows.h"

#include <QFileInfo>

#include "preview_window.h"

namespace tavrel::qt {

QString FileIdentity(const QString& path) {
  const QFileInfo file(path);
  const QString canonical = file.canonicalFilePath();
  return canonical.isEmpty() ? file.absoluteFilePath() : canonical;
}

PreviewWindow* PreviewWindows::Open(const QString& path) {
  windows_.removeAll(nullptr);
  const QString identity = FileIdentity(path);
  for (const QPointer<PreviewWindow>& window : windows_) {
    if (FileIdentity(window->Path()) != identity) continue;
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
    return window;
  }
  auto* window = new PreviewWindow(dialogs_, path);
  windows_.append(window);
  window->show();
  return window;
}

}  // namespace tavrel::qt
