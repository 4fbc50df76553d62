#include "main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRadioButton>
#include <QRect>
#include <QUrl>
#include <algorithm>
#include <exception>
#include <utility>

#include "captions.h"
#include "window_font.h"

namespace tavrel::qt {
namespace {

// Laid out in pixels at 96 dots per inch; the controls sit at fixed places.
constexpr QPoint WindowPosition{795, 125};
constexpr int Margin = 8;
constexpr QRect GroupBoxGeometry{Margin, Margin, 165, 177};
constexpr QSize ClientSize{GroupBoxGeometry.x() + GroupBoxGeometry.width() + Margin,
                           GroupBoxGeometry.y() + GroupBoxGeometry.height() + Margin};
constexpr QRect RadioButton1Geometry{24, 32, 77, 21};
constexpr QRect RadioButton2Geometry{24, 56, 69, 17};
constexpr QRect CheckBox1Geometry{40, 72, 75, 27};
constexpr QRect CheckBox2Geometry{40, 96, 97, 17};

template <typename Control>
Control* AddControl(QWidget* parent, const char* name, const char* text, const QRect& geometry) {
  auto* control = new Control(text, parent);
  control->setObjectName(name);
  control->setGeometry(geometry);
  return control;
}

// Dropped items are local files and folders; anything else has no path to convert.
std::vector<std::string> LocalPaths(const QList<QUrl>& urls) {
  std::vector<std::string> paths;
  for (const QUrl& url : urls) {
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  }
  return paths;
}

bool OffersLocalFiles(const QMimeData* mime) {
  if (mime == nullptr || !mime->hasUrls()) return false;
  const QList<QUrl> urls = mime->urls();
  return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

// A file manager that is told "moved" deletes its originals: the window only reads them.
void AcceptAsCopy(QDropEvent* event) {
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

}  // namespace

TForm1::TForm1(Dialogs& dialogs, BatchRunner runBatch, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), runBatch_(std::move(runBatch)) {
  if (!runBatch_) {
    runBatch_ = [](std::vector<std::string> paths, Ui& ui) {
      return RunBatch(std::move(paths), ui);
    };
  }
  setObjectName("Form1");
  setWindowTitle(caption::Window);
  setFont(WindowFont());
  CreateControls();
  CreateMenu();
  resize(ClientSize.width(), ClientSize.height() + menuBar()->sizeHint().height());
  move(WindowPosition);
  FormCreate();
}

void TForm1::CreateControls() {
  auto* client = new QWidget(this);
  client->setObjectName("ClientArea");
  client->setMinimumSize(ClientSize);
  setCentralWidget(client);

  GroupBox1 = AddControl<QGroupBox>(client, "GroupBox1", caption::GroupBox, GroupBoxGeometry);
  RadioButton1 =
      AddControl<QRadioButton>(GroupBox1, "RadioButton1", caption::Bmh, RadioButton1Geometry);
  RadioButton2 =
      AddControl<QRadioButton>(GroupBox1, "RadioButton2", caption::Til, RadioButton2Geometry);
  CheckBox1 = AddControl<QCheckBox>(GroupBox1, "CheckBox1", caption::Compress, CheckBox1Geometry);
  CheckBox2 = AddControl<QCheckBox>(GroupBox1, "CheckBox2", caption::FixedFrame, CheckBox2Geometry);

  RadioButton1->setChecked(true);
  CheckBox1->setChecked(true);
  CheckBox1->setEnabled(false);
  CheckBox2->setEnabled(false);

  setTabOrder(RadioButton1, RadioButton2);
  setTabOrder(RadioButton2, CheckBox1);
  setTabOrder(CheckBox1, CheckBox2);

  // Selecting a radio button by mouse, by keyboard or from code counts as a click on it.
  connect(RadioButton1, &QRadioButton::toggled, this, [this](bool checked) {
    if (checked) RadioButton1Click();
  });
  connect(RadioButton2, &QRadioButton::toggled, this, [this](bool checked) {
    if (checked) RadioButton2Click();
  });
}

void TForm1::CreateMenu() {
  // Kept inside the window on every desktop, so the window has the same size everywhere.
  menuBar()->setNativeMenuBar(false);
  File1 = menuBar()->addMenu(caption::FileMenu);
  File1->setObjectName("File1");
  File1->setFont(font());  // a pop-up is a window of its own and inherits no font
  File1->menuAction()->setObjectName("File1Action");
  Open1 = File1->addAction(caption::Open);
  Open1->setObjectName("Open1");
  Open1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  Open1->setShortcutContext(Qt::WindowShortcut);
  connect(Open1, &QAction::triggered, this, [this] { Open1Click(); });
}

void TForm1::FormCreate() { setAcceptDrops(true); }

void TForm1::RadioButton1Click() {
  CheckBox1->setEnabled(false);
  CheckBox2->setEnabled(false);
}

void TForm1::RadioButton2Click() {
  CheckBox1->setEnabled(true);
  CheckBox2->setEnabled(true);
}

void TForm1::Open1Click() {
  const std::optional<QStringList> chosen = dialogs_.ChooseFiles(this);
  if (!chosen) return;
  std::vector<std::string> paths;
  paths.reserve(static_cast<std::size_t>(chosen->size()));
  for (const QString& path : *chosen) paths.push_back(path.toStdString());
  EnqueueBatch(std::move(paths));
}

void TForm1::WmDropFiles(const QList<QUrl>& urls) {
  raise();
  activateWindow();
  EnqueueBatch(LocalPaths(urls));
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (OffersLocalFiles(event->mimeData())) AcceptAsCopy(event);
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
  if (OffersLocalFiles(event->mimeData())) AcceptAsCopy(event);
}

void TForm1::dropEvent(QDropEvent* event) {
  if (!OffersLocalFiles(event->mimeData())) return;
  AcceptAsCopy(event);
  WmDropFiles(event->mimeData()->urls());
}

// A batch runs from the event loop, not inside the handler that received it:
// the drag source gets its answer at once instead of after the last message box.
void TForm1::EnqueueBatch(std::vector<std::string> paths) {
  if (stopRequested_) return;
  pendingBatches_.push_back(std::move(paths));
  if (!batchRunning_) {
    QMetaObject::invokeMethod(
        this, [this] { RunPendingBatches(); }, Qt::QueuedConnection);
  }
}

void TForm1::RunPendingBatches() {
  if (batchRunning_) return;
  batchRunning_ = true;
  while (!pendingBatches_.empty() && !stopRequested_) {
    std::vector<std::string> paths = std::move(pendingBatches_.front());
    pendingBatches_.pop_front();
    RunOneBatch(std::move(paths));
  }
  pendingBatches_.clear();
  batchRunning_ = false;
  if (stopRequested_) close();
}

// A failure that escapes the batch ends that batch only; the window stays usable.
void TForm1::RunOneBatch(std::vector<std::string> paths) {
  try {
    runBatch_(std::move(paths), *this);
  } catch (const std::exception& failure) {
    if (!stopRequested_) dialogs_.ShowError(this, QString::fromUtf8(failure.what()));
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (batchRunning_) {
    // The batch ends before its next path; the window closes once it has.
    stopRequested_ = true;
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

void TForm1::ShowMessage(const std::string& text) {
  if (stopRequested_) return;
  dialogs_.ShowPlain(this, QString::fromStdString(text));
}

bool TForm1::AskOverwrite(const std::string& text, QuestionKind kind) {
  if (stopRequested_) return false;
  return dialogs_.Ask(this, QString::fromStdString(text), kind);
}

void TForm1::ProcessMessages() { QCoreApplication::processEvents(); }

ConvertOptions TForm1::Options() {
  ConvertOptions options;
  options.ToBmh = RadioButton1->isChecked();
  options.Compress = CheckBox1->isChecked();
  options.FixedFrame = CheckBox2->isChecked();
  return options;
}

bool TForm1::StopRequested() { return stopRequested_; }

}  // namespace tavrel::qt
