#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>

#include "qt/dialogs.h"

class QWidget;

namespace tavrel::qt {

class PreviewWindow;

// The open preview windows: one per file, each living on its own until closed.
class PreviewWindows {
 public:
  // New windows open beside `mainWindow` when there is one.
  explicit PreviewWindows(Dialogs& dialogs, QWidget* mainWindow = nullptr)
      : dialogs_(dialogs), mainWindow_(mainWindow) {}

  // Shows a new window for the file at `path`, or brings the one already
  // showing that file to the front.
  PreviewWindow* Open(const QString& path);

 private:
  QPoint PlaceFor(const QWidget& window) const;

  Dialogs& dialogs_;
  QWidget* mainWindow_;
  // Each pointer clears itself when its window closes and deletes itself.
  QList<QPointer<PreviewWindow>> windows_;
};

// What identifies the file at `path`: its canonical path, or where it would be
// when it does not exist (yet).
QString FileIdentity(const QString& path);

}  // namespace tavrel::qt
