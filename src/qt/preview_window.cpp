/*
 * Ties one preview session to its Qt window. Menu commands, keys, the wheel, the strip, the play
 * controls and the timer all call the session; the session answers through the port methods here,
 * which read its state again and update the widgets. No playing state is kept on this side.
 * ShowPicture settles which parts can be seen and ends in ShowFrame, which does the work that
 * recurs with each frame. The widgets must exist before the session opens the file, because those
 * port methods use them without a null check.
 */
#include "qt/preview_window.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <string_view>

#include "app/captions.h"
#include "qt/bgra_image.h"
#include "qt/frame_strip.h"
#include "qt/menu_bar.h"
#include "qt/picture_area.h"
#include "qt/qt_text.h"
#include "qt/window_font.h"

namespace tavrel::qt {
namespace {

namespace caption = app::caption;
using app::PreviewKey;
using app::PreviewSession;

// Plain text keeps a "<" in the shown text from being read as markup. The layout's widget becomes
// the label's owner.
QLabel* AddLabel(QLayout* layout, const char* name, std::string_view text = {}) {
  auto* label = new QLabel(ToQString(text));
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  layout->addWidget(label);
  return label;
}

QString ZoomText(int zoom) { return ToQString(caption::ZoomLabel) + QString(" %1×").arg(zoom); }

}  // namespace

// The order counts: CreateMenu and CreateControls fill pointers that are null until then, and
// opening the session may call back into methods that use them. FitToScreen comes last, so that
// the size hint takes in the picture and the rows left visible.
PreviewWindow::PreviewWindow(Dialogs& dialogs, const QString& path, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), session_(*this, ToUtf8(path)) {
  setObjectName("PreviewWindow");
  // Closing deletes the window, so it has to be created with new, and whoever holds on to it needs
  // a pointer that notices, such as QPointer.
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(WindowFont());
  CreateMenu();
  CreateControls();
  CreateKeys();
  connect(&timer_, &QTimer::timeout, this, [this] { session_.TimerTicked(); });
  session_.Open();
  FitToScreen();
}

// Large enough for everything at the start zoom, within the screen's work area.
void PreviewWindow::FitToScreen() {
  namespace layout = app::layout;
  QSize size = sizeHint();
  if (const QScreen* screen = this->screen()) {
    // resize() counts the inside of the window only, so the frame is taken off the screen's size
    // first. Width and height are limited separately; a picture that no longer fits gets scroll
    // bars.
    size = size.boundedTo(screen->availableSize() -
                          QSize(layout::DesignFrame.Width, layout::DesignFrame.Height));
  }
  resize(size);
}

// The screen's work area less the frame, the menu bar, the margins and the
// rows that this file shows below the picture.
app::layout::Size PreviewWindow::PictureRoom() {
  namespace layout = app::layout;
  const QScreen* screen = this->screen();
  if (screen == nullptr) {
    return {.Width = app::PreviewSession::StartSide, .Height = app::PreviewSession::StartSide};
  }
  const QLayout* column = centralWidget()->layout();
  const QMargins margins = column->contentsMargins();
  // PictureArea::sizeHint adds the same border, so a picture of exactly this room fits without
  // scroll bars.
  const int border = 2 * picture_->frameWidth();
  // One spacing here: without the play row and the strip, the column has just the picture and the
  // bottom row, with a single gap between them.
  int others = menuBar()->sizeHint().height() + margins.top() + margins.bottom() +
               facts_->sizeHint().height() + column->spacing();
  // Hidden rows take no space. Shown, the play row and the strip bring their own heights and one
  // more gap each, three gaps in all.
  if (session_.CanPlay()) {
    others += playRow_->sizeHint().height() + strip_->height() + 2 * column->spacing();
  }
  const QSize area = screen->availableSize();
  return {
      .Width = area.width() - layout::DesignFrame.Width - margins.left() - margins.right() - border,
      .Height = area.height() - layout::DesignFrame.Height - others - border};
}

// Inside the window on every desktop, as in the main window.
void PreviewWindow::CreateMenu() {
  const BuiltMenus menus = BuildMenuBar(*this, app::PreviewMenuBar, [this](app::Command command) {
    session_.CommandChosen(command);
  });
  // at() throws when the command is missing, so PreviewMenuBar has to keep ExportFrame,
  // ExportSheet and Reload. The two export actions are kept because ShowPicture enables and
  // disables them.
  exportFrame_ = menus.Actions.at(app::Command::ExportFrame);
  exportFrame_->setObjectName("ExportFrame");
  exportSheet_ = menus.Actions.at(app::Command::ExportSheet);
  exportSheet_->setObjectName("ExportSheet");
  menus.Actions.at(app::Command::Reload)->setObjectName("Reload");
}

// Stacks picture, play row, strip and bottom row in one column. Widgets made without a parent get
// one when they are added to a layout or to the stack. PictureRoom adds up these same rows, so a
// row added here must be counted there too.
void PreviewWindow::CreateControls() {
  auto* client = new QWidget(this);
  auto* column = new QVBoxLayout(client);
  setCentralWidget(client);

  pictureOrRefusal_ = new QStackedWidget;
  picture_ = new PictureArea([this](int steps) { session_.ZoomBy(steps); });
  refusal_ = new QLabel;
  refusal_->setObjectName("Refusal");
  refusal_->setTextFormat(Qt::PlainText);
  refusal_->setAlignment(Qt::AlignCenter);
  refusal_->setWordWrap(true);
  pictureOrRefusal_->addWidget(picture_);
  pictureOrRefusal_->addWidget(refusal_);
  // The stretch of 1 gives all spare height to the picture or the refusal, which share this one
  // place; the rows below keep their own height.
  column->addWidget(pictureOrRefusal_, 1);

  playRow_ = new QWidget;
  auto* row = new QHBoxLayout(playRow_);
  row->setContentsMargins(0, 0, 0, 0);
  playPause_ = new QPushButton;
  playPause_->setObjectName("PlayPause");
  connect(playPause_, &QPushButton::clicked, this, [this] { session_.PlayPause(); });
  row->addWidget(playPause_);
  AddLabel(row, "SpeedLabel", caption::Speed);
  speed_ = new QSpinBox;
  speed_->setObjectName("Speed");
  // The range is set before the signal is connected: a minimum above the box's initial 0 changes
  // its value, and the session would take that for a speed chosen by the user.
  speed_->setRange(PreviewSession::MinSpeed, PreviewSession::MaxSpeed);
  connect(speed_, &QSpinBox::valueChanged, this, [this](int fps) { session_.ChooseSpeed(fps); });
  row->addWidget(speed_);
  AddLabel(row, "SpeedUnit", caption::FramesPerSecond);
  // The gap is as wide as the speed box is high, so it grows with the font.
  row->addSpacing(speed_->sizeHint().height());
  frameLabel_ = AddLabel(row, "FrameLabel");
  row->addStretch(1);
  column->addWidget(playRow_);

  // Keys belong to the window, so the strip takes clicks but never the focus.
  strip_ = new FrameStrip([this](int index) { session_.ChooseFrame(std::uint32_t(index)); });
  strip_->setFocusPolicy(Qt::NoFocus);
  column->addWidget(strip_);

  auto* bottom = new QHBoxLayout;
  facts_ = AddLabel(bottom, "Facts");
  bottom->addStretch(1);
  zoom_ = AddLabel(bottom, "Zoom");
  column->addLayout(bottom);
}

// Window-wide shortcuts reach the session whichever control has the focus;
// only a control that takes the key for itself, the speed box while typing,
// keeps it.
void PreviewWindow::CreateKeys() {
  AddKey(Qt::Key_Space, PreviewKey::PlayPause);
  AddKey(Qt::Key_Right, PreviewKey::Next);
  AddKey(Qt::Key_Left, PreviewKey::Previous);
  AddKey(Qt::Key_Home, PreviewKey::First);
  AddKey(Qt::Key_End, PreviewKey::Last);
  AddKey(Qt::CTRL | Qt::Key_Plus, PreviewKey::ZoomIn);
  AddKey(Qt::CTRL | Qt::Key_Equal, PreviewKey::ZoomIn);  // "+" without Shift
  AddKey(Qt::CTRL | Qt::Key_Minus, PreviewKey::ZoomOut);
}

void PreviewWindow::AddKey(const QKeySequence& key, PreviewKey meaning) {
  auto* action = new QAction(this);
  action->setShortcut(key);
  action->setShortcutContext(Qt::WindowShortcut);
  connect(action, &QAction::triggered, this, [this, meaning] { session_.KeyPressed(meaning); });
  // Being the action's parent only makes the window its owner; the shortcut works once the action
  // is added to a widget.
  addAction(action);
}

void PreviewWindow::ShowPicture() {
  setWindowTitle(ToQString(session_.Title()));
  // The refusal's text is set only when there is no picture; otherwise its page is hidden and may
  // keep an old text.
  if (session_.HasPicture()) {
    pictureOrRefusal_->setCurrentWidget(picture_);
  } else {
    refusal_->setText(ToQString(session_.Refusal()));
    pictureOrRefusal_->setCurrentWidget(refusal_);
  }
  const bool canPlay = session_.CanPlay();
  // A single frame can be exported from any picture, the sheet only from one that can play.
  exportFrame_->setEnabled(session_.HasPicture());
  exportSheet_->setEnabled(canPlay);
  playRow_->setVisible(canPlay);
  strip_->setVisible(canPlay);
  // The strip gets a count and a way to fetch a frame by its index; a count of 0 stands for a
  // picture that cannot play. This comes before ShowFrame, whose SetCurrent refers to the new
  // frames.
  strip_->SetFrames(canPlay ? static_cast<int>(session_.FrameCount()) : 0, [this](int index) {
    return ToQImage(session_.FrameImage(std::uint32_t(index)));
  });
  ShowFacts();
  ShowFrame();
}

void PreviewWindow::ShowFacts() { facts_->setText(ToQString(session_.FactsLine())); }

void PreviewWindow::ShowFrame() {
  // Without a picture there is no frame to ask for; the canvas keeps its last one, and the rest of
  // the row is still brought up to date.
  if (session_.HasPicture()) {
    picture_->Canvas().SetPicture(ToQImage(session_.FrameImage(session_.CurrentFrame())),
                                  session_.Zoom());
  }
  ShowPlayState();
  {
    // setValue would otherwise emit valueChanged and send the session's own speed back to it
    // through ChooseSpeed. The block ends with the braces, so the user's changes still get
    // through.
    const QSignalBlocker quiet(speed_);
    speed_->setValue(session_.Speed());
  }
  frameLabel_->setText(ToQString(session_.FrameLabel()));
  if (session_.CanPlay()) strip_->SetCurrent(static_cast<int>(session_.CurrentFrame()));
  zoom_->setText(ZoomText(session_.Zoom()));
}

// The session starts and stops playing without a word but for the timer.
void PreviewWindow::ShowPlayState() {
  // The button names what a click will do, not the present state: "Pause" while playing.
  playPause_->setText(ToQString(session_.Playing() ? caption::Pause : caption::Play));
}

void PreviewWindow::StartTimer(int milliseconds) {
  // The timer repeats until it is stopped, and starting it while it runs replaces the interval.
  // The button's caption is read from the session, so Playing() must already have its new value
  // when this is called.
  timer_.start(milliseconds);
  ShowPlayState();
}

void PreviewWindow::StopTimer() {
  timer_.stop();
  ShowPlayState();
}

// The dialog belongs to this window. No path chosen is passed on as nullopt, distinct from any
// path.
std::optional<std::string> PreviewWindow::ChooseExportPath(const std::string& suggestedPath) {
  const std::optional<QString> path = dialogs_.ChooseSavePath(this, ToQString(suggestedPath));
  if (!path) return std::nullopt;
  return ToUtf8(*path);
}

std::optional<std::vector<std::uint8_t>> PreviewWindow::EncodePng(const app::BgraImage& image) {
  return PngBytes(ToQImage(image));
}

void PreviewWindow::ShowPlain(const std::string& text) {
  dialogs_.ShowPlain(this, ToQString(text));
}

bool PreviewWindow::Ask(const std::string& text, QuestionKind kind) {
  return dialogs_.Ask(this, ToQString(text), kind);
}

}  // namespace tavrel::qt
