/*
 * Builds the message boxes and file dialogs, and shows them with exec() in ModalDialogs, which
 * turns the outcome into a bool, paths or nothing. The three box builders share BuildBox and
 * differ only in the look they pass; the file dialogs get their filters from NameFilter. The Build
 * functions show nothing themselves, so a box can be examined without an event loop. Each one
 * shown is held by a unique_ptr until its result has been read, then destroyed, although it also
 * has a parent.
 */
#include "qt/dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "app/boxes.h"
#include "app/captions.h"
#include "qt/qt_text.h"

namespace tavrel::qt {
namespace {
namespace caption = app::caption;

QMessageBox::Icon ToQtIcon(app::BoxIcon icon) {
  switch (icon) {
    case app::BoxIcon::Information:
      return QMessageBox::Information;
    case app::BoxIcon::Question:
      return QMessageBox::Question;
    case app::BoxIcon::Error:
      return QMessageBox::Critical;
    // Ends in NoIcon below. Without a default label the compiler can warn about an icon added
    // later.
    case app::BoxIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// WindowModal blocks the owner's window and those above it but leaves unrelated windows usable;
// any other scope blocks every window of the application.
constexpr Qt::WindowModality ToQtModality(app::ModalScope scope) {
  return scope == app::ModalScope::OwnerWindow ? Qt::WindowModal : Qt::ApplicationModal;
}

void AddButtons(QMessageBox& box, app::BoxButtons buttons) {
  if (buttons == app::BoxButtons::Ok) {
    QPushButton* ok = box.addButton(ToQString(caption::Ok), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    // With OK as the escape button, Esc and the close button end the box the same way.
    box.setEscapeButton(ok);
    return;
  }
  // AnsweredYes looks for this YesRole, so another role here would turn every yes into a no.
  QPushButton* yes = box.addButton(ToQString(caption::Yes), QMessageBox::YesRole);
  QPushButton* no = box.addButton(ToQString(caption::No), QMessageBox::NoRole);
  box.setDefaultButton(yes);
  // The close button answers like the escape button, so both decline.
  box.setEscapeButton(no);
}

// Paths may hold "<" or "&"; they are shown as they are, line break included.
std::unique_ptr<QMessageBox> BuildBox(QWidget* parent, const app::BoxLook& look,
                                      const QString& text) {
  auto box = std::make_unique<QMessageBox>(parent);
  box->setWindowModality(ToQtModality(app::BoxScope));
  box->setWindowTitle(ToQString(look.Title));
  box->setIcon(ToQtIcon(look.Icon));
  box->setTextFormat(Qt::PlainText);
  box->setText(text);
  AddButtons(*box, look.Buttons);
  return box;
}

// "Name (*.a *.b)" from the shared name and its ";"-separated patterns; Qt
// takes "*" for what "*.*" means elsewhere.
QString NameFilter(std::string_view name, std::string_view patterns) {
  QStringList globs;
  // Empty parts are skipped, so "*.a;;*.b" still gives two patterns and "*.a;" gives one.
  for (const QString& glob : ToQString(patterns).split(';', Qt::SkipEmptyParts)) {
    globs.append(glob == "*.*" ? QString("*") : glob);
  }
  return ToQString(name) + " (" + globs.join(' ') + ")";
}

}  // namespace

std::unique_ptr<QMessageBox> BuildPlainBox(QWidget* parent, const QString& text) {
  return BuildBox(parent, app::PlainBox, text);
}

std::unique_ptr<QMessageBox> BuildErrorBox(QWidget* parent, const QString& text) {
  return BuildBox(parent, app::ErrorBox, text);
}

std::unique_ptr<QMessageBox> BuildQuestionBox(QWidget* parent, const QString& text,
                                              QuestionKind kind) {
  return BuildBox(parent, app::QuestionBox(kind), text);
}

// Valid once exec() has returned. Esc and the close button report the escape button, whose NoRole
// gives false, and a box closed without any button gives false too.
bool AnsweredYes(const QMessageBox& box) {
  QAbstractButton* clicked = box.clickedButton();
  return clicked != nullptr && box.buttonRole(clicked) == QMessageBox::YesRole;
}

std::unique_ptr<QFileDialog> BuildOpenDialog(QWidget* parent) {
  auto dialog = std::make_unique<QFileDialog>(parent);
  dialog->setWindowModality(ToQtModality(app::BoxScope));
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFiles);
  const QString images = NameFilter(caption::ImageFilterName, caption::ImagePatterns);
  dialog->setNameFilters(
      {images, NameFilter(caption::AllFilesFilterName, caption::AllFilesPatterns)});
  // The same string as in the list above, since Qt selects a filter by its text.
  dialog->selectNameFilter(images);
  return dialog;
}

std::unique_ptr<QFileDialog> BuildSaveDialog(QWidget* parent, const QString& suggested) {
  auto dialog = std::make_unique<QFileDialog>(parent);
  dialog->setWindowModality(ToQtModality(app::BoxScope));
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilter(NameFilter(caption::PngFilterName, caption::PngPatterns));
  // Added when the typed name has no suffix: "picture" is returned as "picture.png".
  dialog->setDefaultSuffix("png");
  // The preview asks about an existing file with the question every conversion asks.
  dialog->setOption(QFileDialog::DontConfirmOverwrite);
  const QFileInfo file(suggested);
  // Directory and name are set apart: "/a/b.png" opens "/a" with "b.png" filled in. A relative
  // path is resolved against the current directory.
  dialog->setDirectory(file.absolutePath());
  dialog->selectFile(file.fileName());
  return dialog;
}

void ModalDialogs::ShowPlain(QWidget* parent, const QString& text) {
  BuildPlainBox(parent, text)->exec();
}

bool ModalDialogs::Ask(QWidget* parent, const QString& text, QuestionKind kind) {
  const auto box = BuildQuestionBox(parent, text, kind);
  box->exec();
  return AnsweredYes(*box);
}

void ModalDialogs::ShowError(QWidget* parent, const QString& text) {
  BuildErrorBox(parent, text)->exec();
}

std::optional<QStringList> ModalDialogs::ChooseFiles(QWidget* parent) {
  const auto dialog = BuildOpenDialog(parent);
  if (dialog->exec() != QDialog::Accepted) return std::nullopt;
  return dialog->selectedFiles();
}

std::optional<QString> ModalDialogs::ChooseSavePath(QWidget* parent, const QString& suggested) {
  const auto dialog = BuildSaveDialog(parent, suggested);
  // An accepted dialog with no file counts as cancelled, because front() needs at least one entry.
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return dialog->selectedFiles().front();
}

}  // namespace tavrel::qt
