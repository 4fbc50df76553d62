/*
 * Builds the fixed-size main window and implements the port through which the shared session acts
 * on it. Option changes, menu commands, drops and close requests go to session_, which calls back
 * through the overrides for boxes, progress, previews and placement. Texts and paths are
 * std::string on the session's side and QString on Qt's, converted at this border. The constructor
 * creates the controls and the menu before it starts the session, whose callbacks use them.
 */
#include "qt/main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QRadioButton>
#include <QRect>
#include <QScreen>
#include <QUrl>
#include <algorithm>
#include <string_view>
#include <utility>

#include "app/captions.h"
#include "app/window_layout.h"
#include "qt/menu_bar.h"
#include "qt/qt_text.h"
#include "qt/window_font.h"

namespace tavrel::qt {
namespace {

namespace caption = app::caption;

constexpr QRect ToQRect(const layout::Rect& r) { return {r.Left, r.Top, r.Width, r.Height}; }

constexpr QSize ClientSize{layout::ClientSize.Width, layout::ClientSize.Height};

// The parent owns the new control. Control needs a constructor taking a text and a parent, which
// QProgressBar lacks, so the progress bar is made by hand.
template <typename Control>
Control* AddControl(QWidget* parent, std::string_view name, std::string_view text,
                    const layout::Rect& geometry) {
  auto* control = new Control(ToQString(text), parent);
  control->setObjectName(ToQString(name));
  control->setGeometry(ToQRect(geometry));
  return control;
}

QAbstractButton* AddOptionControl(QWidget* groupBox, const app::OptionControl& control) {
  switch (control.Kind) {
    case app::ControlKind::RadioButton:
      return AddControl<QRadioButton>(groupBox, control.Name, control.Caption, control.Place);
    case app::ControlKind::CheckBox:
      return AddControl<QCheckBox>(groupBox, control.Name, control.Caption, control.Place);
  }
  // No enumerator handled above gets here. The caller uses the result at once, so a new kind needs
  // its own case.
  return nullptr;
}

// Dropped items are local files and folders; anything else has no path to convert.
std::vector<std::string> LocalPaths(const QList<QUrl>& urls) {
  std::vector<std::string> paths;
  for (const QUrl& url : urls) {
    if (url.isLocalFile()) paths.push_back(ToUtf8(url.toLocalFile()));
  }
  return paths;
}

// One local file is enough: a drag of two files and a web link is accepted, and LocalPaths later
// leaves the link out.
bool OffersLocalFiles(const QMimeData* mime) {
  if (mime == nullptr || !mime->hasUrls()) return false;
  const QList<QUrl> urls = mime->urls();
  return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

// A file manager that is told "moved" deletes its originals: the window only reads them.
void AcceptAsCopy(QDropEvent* event) {
  // The action is set first and then confirmed with accept(); acceptProposedAction() would put
  // back the source's proposal, which may be a move.
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

}  // namespace

MainWindow::MainWindow(Dialogs& dialogs, BatchRunner runBatch, QWidget* parent)
    : QMainWindow(parent),
      dialogs_(dialogs),
      session_(*this, std::move(runBatch)),
      previews_(dialogs, this) {
  setObjectName("Form1");
  // A frame that offers neither resizing nor maximising: the controls stand
  // where they were drawn, so any other size only shows empty space.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(ToQString(caption::Window));
  // Must come before CreateMenu, which copies this font into the menus.
  setFont(WindowFont());
  CreateControls();
  CreateMenu();
  // Needs the finished menu bar: its height is added so that the client area keeps the full
  // designed height below it.
  setFixedSize(ClientSize.width(), ClientSize.height() + menuBar()->sizeHint().height());
  SetUpWindow();
}

void MainWindow::CreateControls() {
  auto* client = new QWidget(this);
  client->setObjectName("ClientArea");
  client->setMinimumSize(ClientSize);
  setCentralWidget(client);

  GroupBox1 = AddControl<QGroupBox>(client, "GroupBox1", caption::GroupBox, layout::GroupBox1);
  CreateOptionControls();

  progressText_ = AddControl<QLabel>(GroupBox1, "ProgressText", "", layout::ProgressText);
  progressText_->setTextFormat(Qt::PlainText);
  progressBar_ = new QProgressBar(GroupBox1);
  progressBar_->setObjectName("ProgressBar");
  progressBar_->setGeometry(ToQRect(layout::ProgressBar));
  progressBar_->setRange(0, app::ProgressView::Whole);
  progressBar_->setTextVisible(false);
  // Hidden explicitly, or both would appear together with the window; ShowProgress brings them
  // out.
  progressText_->hide();
  progressBar_->hide();
}

// A change by mouse, by keyboard or from code counts as a click on the control.
void MainWindow::CreateOptionControls() {
  const ConvertOptions start = app::WindowSession::StartOptions();
  QAbstractButton* previous = nullptr;
  for (std::size_t i = 0; i < app::OptionControls.size(); ++i) {
    QAbstractButton* control = AddOptionControl(GroupBox1, app::OptionControls[i]);
    // Set before toggled is connected, so the starting state is not reported to the session as a
    // change.
    control->setChecked(app::ShowsChecked(app::OptionControls[i], start));
    if (previous != nullptr) setTabOrder(previous, control);
    // Switching from one radio button to another toggles both, so OptionsChanged then runs twice.
    connect(control, &QAbstractButton::toggled, this, [this] { session_.OptionsChanged(); });
    // The position in app::OptionControls is the index that ControlChecked and EnableControl
    // receive, so the two arrays must keep the same order.
    optionControls_[i] = previous = control;
  }
}

// Kept inside the window on every desktop, so the window has the same size everywhere.
void MainWindow::CreateMenu() {
  const BuiltMenus menus = BuildMenuBar(
      *this, app::MainMenuBar, [this](app::Command command) { session_.CommandChosen(command); });
  File1 = menus.TopMenus.front();
  File1->setObjectName("File1");
  File1->menuAction()->setObjectName("File1Action");
  // at() throws if no menu item runs the command, so the menu table must keep an item for Open and
  // one for Preview.
  Open1 = menus.Actions.at(app::Command::Open);
  Open1->setObjectName("Open1");
  Preview1 = menus.Actions.at(app::Command::Preview);
  Preview1->setObjectName("Preview1");
}

void MainWindow::SetUpWindow() {
  setAcceptDrops(true);
  session_.Start();
}

void MainWindow::OnDrop(const QList<QUrl>& urls) { session_.FilesDropped(LocalPaths(urls)); }

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (OffersLocalFiles(event->mimeData())) AcceptAsCopy(event);
}

// Each move event carries its own answer, so the copy action has to be set again here.
void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (OffersLocalFiles(event->mimeData())) AcceptAsCopy(event);
}

void MainWindow::dropEvent(QDropEvent* event) {
  if (!OffersLocalFiles(event->mimeData())) return;
  AcceptAsCopy(event);
  OnDrop(event->mimeData()->urls());
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // An ignored event keeps the window open. CloseWindow() passes through here as well, because
  // close() sends the same event, so the session is asked then too.
  if (!session_.CloseRequested()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

void MainWindow::ShowPlain(const std::string& text) { dialogs_.ShowPlain(this, ToQString(text)); }

bool MainWindow::Ask(const std::string& text, QuestionKind kind) {
  return dialogs_.Ask(this, ToQString(text), kind);
}

void MainWindow::ShowError(const std::string& text) { dialogs_.ShowError(this, ToQString(text)); }

std::optional<std::vector<std::string>> MainWindow::ChooseFiles() {
  const std::optional<QStringList> chosen = dialogs_.ChooseFiles(this);
  // Cancelling stays distinct from an empty list of files.
  if (!chosen) return std::nullopt;
  std::vector<std::string> paths;
  paths.reserve(static_cast<std::size_t>(chosen->size()));
  for (const QString& path : *chosen) paths.push_back(ToUtf8(path));
  return paths;
}

// Painted at once: a long conversion lets no events run until it ends.
void MainWindow::ShowProgress(const app::ProgressView& view) {
  const QFontMetrics metrics(progressText_->font());
  // The session's side shapes the line but cannot measure it, so it gets a test that compares a
  // line's width in the label's font with the label's width.
  progressText_->setText(ToQString(app::ProgressLine(view, [&](std::string_view line) {
    return metrics.horizontalAdvance(ToQString(line)) <= progressText_->width();
  })));
  // QProgressBar ignores a value outside its range, here 0 to Whole, and would keep showing the
  // previous one.
  progressBar_->setValue(view.Done);
  progressText_->show();
  progressBar_->show();
  setCursor(Qt::BusyCursor);
  progressText_->repaint();
  progressBar_->repaint();
}

void MainWindow::HideProgress() {
  progressText_->hide();
  progressBar_->hide();
  unsetCursor();
}

void MainWindow::OpenPreview(const std::string& path) { previews_.Open(ToQString(path)); }

void MainWindow::BringToFront() {
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

void MainWindow::PumpEvents() { QCoreApplication::processEvents(); }

void MainWindow::PostBatch() {
  // Queued, so the batch starts from the event loop after the current handler has returned, not
  // inside it. With this window as the context, the call is dropped if the window is destroyed
  // first.
  QMetaObject::invokeMethod(
      this, [this] { session_.RunPendingBatches(); }, Qt::QueuedConnection);
}

// Until the window manager has framed the window its frame is unknown: the
// designed frame stands in for it.
layout::Size MainWindow::OuterSize() {
  QSize outer = frameGeometry().size();
  // Equal sizes mean no frame has been added yet. With a frame, the measured size is returned
  // unchanged.
  if (outer == size()) outer += QSize(layout::DesignFrame.Width, layout::DesignFrame.Height);
  return {.Width = outer.width(), .Height = outer.height()};
}

std::vector<layout::Rect> MainWindow::WorkAreas() {
  std::vector<layout::Rect> areas;
  QScreen* primary = QGuiApplication::primaryScreen();
  QList<QScreen*> screens = QGuiApplication::screens();
  // The primary screen is moved to the front: screens A and B with B primary give B, A. Without
  // any screen the list is empty.
  screens.removeAll(primary);
  if (primary != nullptr) screens.prepend(primary);
  for (const QScreen* screen : screens) {
    const QRect area = screen->availableGeometry();
    areas.push_back(
        {.Left = area.x(), .Top = area.y(), .Width = area.width(), .Height = area.height()});
  }
  return areas;
}

// For a top-level window move() places the corner of the frame, not of the client area, which
// matches OuterSize.
void MainWindow::MoveWindow(layout::Point topLeft) { move(topLeft.X, topLeft.Y); }

bool MainWindow::ControlChecked(std::size_t control) {
  // at() throws on an index beyond the option controls.
  return optionControls_.at(control)->isChecked();
}

void MainWindow::EnableControl(std::size_t control, bool enabled) {
  optionControls_.at(control)->setEnabled(enabled);
}

void MainWindow::CloseWindow() { close(); }

}  // namespace tavrel::qt
