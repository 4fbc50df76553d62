#pragma once

class QCoreApplication;

namespace tavrel::qt {

// Qt's own dialog texts (the file dialog's buttons and labels) in Japanese, like
// the rest of the window, whatever the system's language. False when the
// translation is not installed; the dialogs then stay in English.
bool InstallJapaneseQtTexts(QCoreApplication& app);

}  // namespace tavrel::qt
