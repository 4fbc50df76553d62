#include <QApplication>
#include <QStringList>
#include <exception>
#include <optional>

#include "captions.h"
#include "dialogs.h"
#include "japanese_texts.h"
#include "main_window.h"
#include "preview_windows.h"
#include "qt_text.h"

namespace {

constexpr int UsageStatus = 2;

// The files after "--preview" when the program was started to preview them.
std::optional<QStringList> FilesToPreview(const QStringList& arguments) {
  if (arguments.size() < 2 || arguments[1] != "--preview") return std::nullopt;
  return arguments.mid(2);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // Only the name: a display name would be appended to every window title.
  QApplication::setApplicationName(tavrel::qt::ToQString(tavrel::app::caption::ApplicationTitle));
  tavrel::qt::InstallJapaneseQtTexts(app);
  tavrel::qt::ModalDialogs dialogs;
  const std::optional<QStringList> previewed = FilesToPreview(QApplication::arguments());
  if (previewed && previewed->isEmpty()) {
    qCritical("usage: tavrel --preview FILE...");
    return UsageStatus;
  }
  try {
    if (previewed) {
      // Only preview windows: the program ends when the last one closes.
      tavrel::qt::PreviewWindows previews(dialogs);
      for (const QString& path : *previewed) previews.Open(path);
      QApplication::exec();
    } else {
      tavrel::qt::TForm1 form(dialogs);
      form.show();
      QApplication::exec();
    }
  } catch (const std::exception& failure) {
    dialogs.ShowError(nullptr, QString::fromUtf8(failure.what()));
  }
  return 0;
}
