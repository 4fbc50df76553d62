#include <QApplication>
#include <exception>

#include "captions.h"
#include "dialogs.h"
#include "japanese_texts.h"
#include "main_window.h"
#include "qt_text.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // Only the name: a display name would be appended to every window title.
  QApplication::setApplicationName(tavrel::qt::ToQString(tavrel::app::caption::ApplicationTitle));
  tavrel::qt::InstallJapaneseQtTexts(app);
  tavrel::qt::ModalDialogs dialogs;
  try {
    tavrel::qt::TForm1 form(dialogs);
    form.show();
    QApplication::exec();
  } catch (const std::exception& failure) {
    dialogs.ShowError(nullptr, QString::fromUtf8(failure.what()));
  }
  return 0;
}
