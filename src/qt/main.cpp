#include <QApplication>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/captions.h"
#include "app/start.h"
#include "qt/dialogs.h"
#include "qt/japanese_texts.h"
#include "qt/main_window.h"
#include "qt/preview_windows.h"
#include "qt/qt_text.h"

namespace {

// The arguments after the program's name, those Qt takes for itself removed.
std::vector<std::string> Arguments() {
  std::vector<std::string> arguments;
  const QStringList all = QApplication::arguments();
  for (qsizetype i = 1; i < all.size(); ++i) arguments.push_back(tavrel::qt::ToUtf8(all[i]));
  return arguments;
}

int UsageError() {
  std::fprintf(stderr, "%s\n", std::string(tavrel::app::PreviewUsage).c_str());
  return tavrel::app::UsageStatus;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Told before Qt starts, which needs a display and may have its own say.
  if (tavrel::app::ReadStartArguments({argv + std::min(argc, 1), argv + argc}).Kind ==
      tavrel::app::StartKind::Usage) {
    return UsageError();
  }
  QApplication app(argc, argv);
  // Only the name: a display name would be appended to every window title.
  QApplication::setApplicationName(tavrel::qt::ToQString(tavrel::app::caption::ApplicationTitle));
  tavrel::qt::InstallJapaneseQtTexts(app);
  tavrel::qt::ModalDialogs dialogs;
  // Qt's own options ("-platform ...") may have stood before it.
  const tavrel::app::StartRequest start = tavrel::app::ReadStartArguments(Arguments());
  if (start.Kind == tavrel::app::StartKind::Usage) return UsageError();
  try {
    if (start.Kind == tavrel::app::StartKind::Previews) {
      // Only preview windows: the program ends when the last one closes.
      tavrel::qt::PreviewWindows previews(dialogs);
      for (const std::string& path : start.Files) previews.Open(tavrel::qt::ToQString(path));
      QApplication::exec();
    } else {
      tavrel::qt::MainWindow form(dialogs);
      form.show();
      QApplication::exec();
    }
  } catch (const std::exception& failure) {
    dialogs.ShowError(nullptr, QString::fromUtf8(failure.what()));
  }
  return 0;
}
