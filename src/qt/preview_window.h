#pragma once

#include <QMainWindow>
#include <QString>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include "app/preview_port.h"
#include "app/preview_session.h"
#include "qt/dialogs.h"
#include "qt/qt_text.h"

class QAction;
class QLabel;
class QPushButton;
class QSpinBox;
class QStackedWidget;

namespace tavrel::qt {

class FrameStrip;
class PictureArea;

// A window of its own showing one BMP, BMH or TIL file: the picture, and for
// a TIL the animation, its controls and a strip of its frames. What it shows
// and when is the preview session's; it deletes itself when closed.
class PreviewWindow final : public QMainWindow, private app::PreviewPort {
  Q_OBJECT

 public:
  PreviewWindow(Dialogs& dialogs, const QString& path, QWidget* parent = nullptr);

  // The file as it was given, in the form it was given.
  QString Path() const { return ToQString(session_.Path()); }
  const app::PreviewSession& Session() const { return session_; }
  app::PreviewSession& Session() { return session_; }

 private:
  void CreateMenu();
  void CreateControls();
  void CreateKeys();
  void AddKey(const QKeySequence& key, app::PreviewKey meaning);
  void ShowPlayState();
  void FitToScreen();

  // app::PreviewPort
  void ShowPicture() override;
  void ShowFrame() override;
  void ShowFacts() override;
  app::layout::Size PictureRoom() override;
  void StartTimer(int milliseconds) override;
  void StopTimer() override;
  std::optional<std::string> ChooseExportPath(const std::string& suggestedPath) override;
  std::optional<std::vector<std::uint8_t>> EncodePng(const app::BgraImage& image) override;
  void ShowPlain(const std::string& text) override;
  bool Ask(const std::string& text, QuestionKind kind) override;

  Dialogs& dialogs_;
  app::PreviewSession session_;
  QTimer timer_;

  QAction* exportFrame_ = nullptr;
  QAction* exportSheet_ = nullptr;
  QStackedWidget* pictureOrRefusal_ = nullptr;
  PictureArea* picture_ = nullptr;
  QLabel* refusal_ = nullptr;
  QWidget* playRow_ = nullptr;
  QPushButton* playPause_ = nullptr;
  QSpinBox* speed_ = nullptr;
  QLabel* frameLabel_ = nullptr;
  FrameStrip* strip_ = nullptr;
  QLabel* facts_ = nullptr;
  QLabel* zoom_ = nullptr;
};

}  // namespace tavrel::qt
