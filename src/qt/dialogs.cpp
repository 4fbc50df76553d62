#include "dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "captions.h"
#include "qt_text.h"

namespace tavrel::qt {
namespace {
namespace caption = app::caption;

// Paths may hold "<" or "&"; they are shown as they are, line break included.
std::unique_ptr<QMessageBox> BuildBox(QWidget* parent, const QString& title, QMessageBox::Icon icon,
                                      const QString& text) {
  auto box = std::make_unique<QMessageBox>(parent);
  box->setWindowTitle(title);
  box->setIcon(icon);
  box->setTextFormat(Qt::PlainText);
  box->setText(text);
  return box;
}

std::unique_ptr<QMessageBox> WithOkButton(std::unique_ptr<QMessageBox> box) {
  QPushButton* ok = box->addButton(ToQString(caption::Ok), QMessageBox::AcceptRole);
  box->setDefaultButton(ok);
  box->setEscapeButton(ok);
  return box;
}

// "Name (*.a *.b)" from the shared name and its ";"-separated patterns; Qt
// takes "*" for what "*.*" means elsewhere.
QString NameFilter(std::string_view name, std::string_view patterns) {
  QStringList globs;
  for (const QString& glob : ToQString(patterns).split(';', Qt::SkipEmptyParts)) {
    globs.append(glob == "*.*" ? QString("*") : glob);
  }
  return ToQString(name) + " (" + globs.join(' ') + ")";
}

}  // namespace

std::unique_ptr<QMessageBox> BuildPlainBox(QWidget* parent, const QString& text) {
  return WithOkButton(
      BuildBox(parent, ToQString(caption::ApplicationTitle), QMessageBox::NoIcon, text));
}

std::unique_ptr<QMessageBox> BuildErrorBox(QWidget* parent, const QString& text) {
  return WithOkButton(
      BuildBox(parent, ToQString(caption::ApplicationTitle), QMessageBox::Critical, text));
}

std::unique_ptr<QMessageBox> BuildQuestionBox(QWidget* parent, const QString& text,
                                              QuestionKind kind) {
  const bool information = kind == QuestionKind::Information;
  auto box = BuildBox(
      parent, ToQString(information ? caption::InformationTitle : caption::ConfirmationTitle),
      information ? QMessageBox::Information : QMessageBox::Question, text);
  QPushButton* yes = box->addButton(ToQString(caption::Yes), QMessageBox::YesRole);
  QPushButton* no = box->addButton(ToQString(caption::No), QMessageBox::NoRole);
  box->setDefaultButton(yes);
  // The close button answers like the escape button, so both decline.
  box->setEscapeButton(no);
  return box;
}

bool AnsweredYes(const QMessageBox& box) {
  QAbstractButton* clicked = box.clickedButton();
  return clicked != nullptr && box.buttonRole(clicked) == QMessageBox::YesRole;
}

std::unique_ptr<QFileDialog> BuildOpenDialog(QWidget* parent) {
  auto dialog = std::make_unique<QFileDialog>(parent);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFiles);
  const QString images = NameFilter(caption::ImageFilterName, caption::ImagePatterns);
  dialog->setNameFilters(
      {images, NameFilter(caption::AllFilesFilterName, caption::AllFilesPatterns)});
  dialog->selectNameFilter(images);
  return dialog;
}

std::unique_ptr<QFileDialog> BuildSaveDialog(QWidget* parent, const QString& suggested) {
  auto dialog = std::make_unique<QFileDialog>(parent);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilter(NameFilter(caption::PngFilterName, caption::PngPatterns));
  dialog->setDefaultSuffix("png");
  const QFileInfo file(suggested);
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
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return dialog->selectedFiles().front();
}

}  // namespace tavrel::qt
