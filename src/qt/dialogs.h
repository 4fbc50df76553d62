#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "convert/ui.h"

class QFileDialog;
class QMessageBox;
class QWidget;

namespace tavrel::qt {

// Every modal box and dialog the window shows goes through this, so that tests
// can answer them directly instead of driving a nested event loop.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  virtual void ShowPlain(QWidget* parent, const QString& text) = 0;
  // True only when the person chose Yes.
  virtual bool Ask(QWidget* parent, const QString& text, QuestionKind kind) = 0;
  // A failure that escaped a batch.
  virtual void ShowError(QWidget* parent, const QString& text) = 0;
  // The chosen files in the dialog's order, or nothing when it was cancelled.
  virtual std::optional<QStringList> ChooseFiles(QWidget* parent) = 0;
  // Where to save a PNG, starting from `suggested`; nothing when cancelled. The
  // dialog does not ask about an existing file.
  virtual std::optional<QString> ChooseSavePath(QWidget* parent, const QString& suggested) = 0;
};

// The real thing: modal boxes and the file dialog, each shown with exec().
class ModalDialogs final : public Dialogs {
 public:
  void ShowPlain(QWidget* parent, const QString& text) override;
  bool Ask(QWidget* parent, const QString& text, QuestionKind kind) override;
  void ShowError(QWidget* parent, const QString& text) override;
  std::optional<QStringList> ChooseFiles(QWidget* parent) override;
  std::optional<QString> ChooseSavePath(QWidget* parent, const QString& suggested) override;
};

// Title "tavrel", no icon, one "OK".
std::unique_ptr<QMessageBox> BuildPlainBox(QWidget* parent, const QString& text);

// "情報" with the information icon or "確認" with the question icon; "はい(&Y)"
// is the default, "いいえ(&N)" also answers Esc and the close button.
std::unique_ptr<QMessageBox> BuildQuestionBox(QWidget* parent, const QString& text,
                                              QuestionKind kind);

// Title "tavrel", critical icon, one "OK".
std::unique_ptr<QMessageBox> BuildErrorBox(QWidget* parent, const QString& text);

// After a question box has closed: did the person press "はい(&Y)"?
bool AnsweredYes(const QMessageBox& box);

// Several existing files; the image filter first and chosen.
std::unique_ptr<QFileDialog> BuildOpenDialog(QWidget* parent);

// One PNG file, `suggested` proposed; asks nothing about an existing file.
std::unique_ptr<QFileDialog> BuildSaveDialog(QWidget* parent, const QString& suggested);

}  // namespace tavrel::qt
