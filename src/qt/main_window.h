#pragma once

#include <QMainWindow>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "batch.h"
#include "dialogs.h"
#include "ui.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QMenu;
class QRadioButton;
class QUrl;

namespace tavrel::qt {

using BatchRunner = std::function<BatchResult(std::vector<std::string>, Ui&)>;

// The one window: the options of a conversion, a drop target and File > Open.
// Each drop and each confirmed dialog becomes one batch; one that arrives while
// a batch runs waits for it and then runs as its own batch.
class TForm1 final : public QMainWindow, public Ui {
  Q_OBJECT

 public:
  // Without a runner the window runs the core's batch.
  explicit TForm1(Dialogs& dialogs, BatchRunner runBatch = {}, QWidget* parent = nullptr);

  // Ui
  void ShowMessage(const std::string& text) override;
  bool AskOverwrite(const std::string& text, QuestionKind kind) override;
  void ProcessMessages() override;
  ConvertOptions Options() override;
  bool StopRequested() override;

  bool BatchRunning() const { return batchRunning_; }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateControls();
  void CreateMenu();
  void FormCreate();
  void RadioButton1Click();
  void RadioButton2Click();
  void Open1Click();
  void WmDropFiles(const QList<QUrl>& urls);

  void EnqueueBatch(std::vector<std::string> paths);
  void RunPendingBatches();
  void RunOneBatch(std::vector<std::string> paths);

  Dialogs& dialogs_;
  BatchRunner runBatch_;

  QGroupBox* GroupBox1 = nullptr;
  QRadioButton* RadioButton1 = nullptr;
  QRadioButton* RadioButton2 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QMenu* File1 = nullptr;
  QAction* Open1 = nullptr;

  std::deque<std::vector<std::string>> pendingBatches_;
  bool batchRunning_ = false;
  bool stopRequested_ = false;
};

}  // namespace tavrel::qt
