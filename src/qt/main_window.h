#pragma once

#include <QMainWindow>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/option_controls.h"
#include "app/window_port.h"
#include "app/window_session.h"
#include "qt/dialogs.h"
#include "qt/preview_windows.h"

class QAbstractButton;
class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QUrl;

namespace tavrel::qt {

using app::BatchRunner;
namespace layout = app::layout;

// The main window, drawn with Qt: the options of a conversion, a drop target,
// File > Open, and File > Preview, which opens preview windows of their own.
// What it does with them is the shared window session's.
class MainWindow final : public QMainWindow, private app::WindowPort {
  Q_OBJECT

 public:
  // Without a runner the window runs the core's batch.
  explicit MainWindow(Dialogs& dialogs, BatchRunner runBatch = {}, QWidget* parent = nullptr);

  app::WindowSession& Session() { return session_; }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateControls();
  void CreateOptionControls();
  void CreateMenu();
  void SetUpWindow();
  void OnDrop(const QList<QUrl>& urls);

  // app::WindowPort
  void ShowPlain(const std::string& text) override;
  bool Ask(const std::string& text, QuestionKind kind) override;
  void ShowError(const std::string& text) override;
  std::optional<std::vector<std::string>> ChooseFiles() override;
  void ShowProgress(const app::ProgressView& view) override;
  void HideProgress() override;
  void OpenPreview(const std::string& path) override;
  void BringToFront() override;
  void PumpEvents() override;
  void PostBatch() override;
  layout::Size OuterSize() override;
  std::vector<layout::Rect> WorkAreas() override;
  void MoveWindow(layout::Point topLeft) override;
  bool ControlChecked(std::size_t control) override;
  void EnableControl(std::size_t control, bool enabled) override;
  void CloseWindow() override;

  Dialogs& dialogs_;
  app::WindowSession session_;
  PreviewWindows previews_;

  QGroupBox* GroupBox1 = nullptr;
  std::array<QAbstractButton*, app::OptionControls.size()> optionControls_{};
  QLabel* progressText_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  QMenu* File1 = nullptr;
  QAction* Open1 = nullptr;
  QAction* Preview1 = nullptr;
};

}  // namespace tavrel::qt
