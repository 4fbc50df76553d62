#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include "dialogs.h"

namespace tavrel::qt {

class PreviewWindow;

// The open preview windows: one per file, each living on its own until closed.
class PreviewWindows {
 public:
  explicit PreviewWindows(Dialogs& dialogs) : dialogs_(dialogs) {}

  // Shows a new window for the file at `path`, or brings the one already
  // showing that file to the front.
  PreviewWindow* Open(const QString& path);

 private:
  Dialogs& dialogs_;
  // Each pointer clears itself when its window closes and deletes itself.
  QList<QPointer<PreviewWindow>> windows_;
};

// What identifies the file at `path`: its canonical path, or where it would be
// when it does not exist (yet).
QString FileIdentity(const QString& path);

}  // namespace tavrel::qt
