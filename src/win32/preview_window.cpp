/*
 * Shows one preview in a top-level window and passes keys, clicks, commands, wheel turns and timer
 * ticks on to session_, which is constructed with this window. The state lives in the session;
 * ShowPicture and ShowFrame read it and bring the controls in line with it. Create builds the
 * controls before it opens the session, then sizes, places and shows the window. The message loop
 * has to offer its messages to PreTranslate first, or shortcuts and preview keys do nothing. When
 * the window goes, closed_ tells the owner.
 */
#include "win32/preview_window.h"

// clang-format off
#include <commctrl.h>
// clang-format on

#include <algorithm>
#include <string_view>
#include <utility>

#include "app/captions.h"
#include "app/placement.h"
#include "win32/dpi.h"
#include "win32/export_dialog.h"
#include "win32/menu_bar.h"
#include "win32/message_box.h"
#include "win32/monitors.h"
#include "win32/owner_window_proc.h"
#include "win32/preview_keys.h"
#include "win32/wic_png.h"
#include "win32/window_font.h"
#include "windows_text/wide_text.h"

namespace tavrel::win32 {
namespace {
namespace caption = app::caption;

// These run from 200 to 209, below FirstCommandId (0x200, or 512), so OnCommand can tell controls
// and menu commands apart by id alone.
enum ControlId : int {
  IdPicture = 200,
  IdPlay,
  IdSpeedLabel,
  IdSpeed,
  IdSpeedSpin,
  IdSpeedUnit,
  IdFrameLabel,
  IdStrip,
  IdZoomLabel,
  IdFacts,
};

constexpr int IdExportFrame = CommandId(app::Command::ExportFrame);
constexpr int IdExportSheet = CommandId(app::Command::ExportSheet);

constexpr UINT_PTR PlayTimer = 1;
// The window never paints over its controls, so that moving them shows them whole.
constexpr DWORD WindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD WindowExStyle = WS_EX_CONTROLPARENT;
// Limits both what the speed box accepts and what NumberIn reads.
constexpr int SpeedDigits = 2;

// The layout, in pixels at 96 dots per inch.
constexpr int Margin = 8;
constexpr int RowHeight = 24;
constexpr int LineHeight = 20;
constexpr int PlayWidth = 88;
constexpr int SpeedLabelWidth = 32;
constexpr int SpeedBoxWidth = 36;
constexpr int SpinWidth = 18;
constexpr int SpeedUnitWidth = 52;
constexpr int ZoomWidth = 72;
// The client area alone; the frame and menu are added wherever an outer size is needed.
constexpr SIZE MinClient{560, 240};
// A window opens no larger than this share of the screen's work area, in percent.
constexpr int MaxScreenShare = 90;

HWND AddControl(HWND parent, LPCWSTR kind, std::string_view text, DWORD style, int id,
                DWORD exStyle = 0) {
  return CreateWindowExW(exStyle, kind, Widen(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0,
                         0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                         nullptr);
}

// SS_NOPREFIX shows an ampersand as it stands, and SS_CENTERIMAGE centres the line in the height
// of its row.
HWND AddLabel(HWND parent, std::string_view text, int id) {
  return AddControl(parent, L"STATIC", text, SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, id);
}

// Setting an unchanged text would only make the control flicker.
void SetText(HWND control, std::string_view text) {
  const std::wstring wide = Widen(text);
  if (WindowTextOf(control) != wide) SetWindowTextW(control, wide.c_str());
}

void Place(HWND control, int left, int top, int width, int height) {
  // In a narrow window the widths reckoned by Layout can fall below zero; such a control gets no
  // width instead.
  SetWindowPos(control, nullptr, left, top, std::max(0, width), std::max(0, height),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// Reads plain digits only: "07" gives 7, while an empty text, "123" and "1a" give nothing. The
// length limit also keeps the sum from overflowing.
std::optional<int> NumberIn(const std::wstring& text) {
  if (text.empty() || text.size() > SpeedDigits) return std::nullopt;
  int number = 0;
  for (wchar_t digit : text) {
    if (digit < L'0' || digit > L'9') return std::nullopt;
    number = number * 10 + (digit - L'0');
  }
  return number;
}

}  // namespace

PreviewWindow::PreviewWindow(std::string path, std::function<void()> closed)
    : session_(*this, std::move(path)), closed_(std::move(closed)) {}

PreviewWindow::~PreviewWindow() {
  if (window_ != nullptr) {
    // DestroyWindow runs the WM_NCDESTROY handler before it returns, and that must not call the
    // owner back while this object is being destroyed.
    closed_ = nullptr;
    DestroyWindow(window_);
  }
  // The font goes after the window, whose controls use it until they are destroyed.
  if (font_ != nullptr) DeleteObject(font_);
  if (accelerators_ != nullptr) DestroyAcceleratorTable(accelerators_);
}

bool PreviewWindow::Create(const PreviewPlacement& placement) {
  RegisterWindowClassOnce(PreviewClassName, OwnerWindowProc<PreviewWindow>, IDC_ARROW, true);
  window_ = CreateWindowExW(WindowExStyle, PreviewClassName, L"", WindowStyle, CW_USEDEFAULT,
                            CW_USEDEFAULT, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (window_ == nullptr) return false;
  ShowProgramIcon(window_);
  // PictureRoom and FitWindowToPicture reckon with this area, so it is set before the session
  // opens. With a main window, it is that window's monitor that counts.
  workArea_ = WorkAreaOf(placement.MainWindow != nullptr ? placement.MainWindow : window_);
  CreateMenuBar();
  CreateControls();
  ApplyFont(WindowDpi(window_));
  // Controls and font have to exist by now, since ShowPicture and ShowFrame write to them.
  session_.Open();
  // The size comes first because MoveTo reads it to find a place; both happen while the window is
  // still hidden, so it does not jump.
  FitWindowToPicture();
  MoveTo(placement);
  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
  return true;
}

void PreviewWindow::CreateMenuBar() {
  SetMenu(window_, MakeMenuBar(app::PreviewMenuBar));
  // The window destroys its menu itself, but an accelerator table belongs to no window, so the
  // destructor frees it.
  accelerators_ = MakeAccelerators(app::PreviewMenuBar);
}

// Created in tab order.
void PreviewWindow::CreateControls() {
  picture_ = std::make_unique<PictureArea>(window_, IdPicture);
  playButton_ = AddControl(window_, L"BUTTON", caption::Play, BS_PUSHBUTTON | WS_TABSTOP, IdPlay);
  speedLabel_ = AddLabel(window_, caption::Speed, IdSpeedLabel);
  speedBox_ = AddControl(window_, L"EDIT", "", ES_NUMBER | ES_RIGHT | WS_TABSTOP, IdSpeed,
                         WS_EX_CLIENTEDGE);
  SendMessageW(speedBox_, EM_LIMITTEXT, SpeedDigits, 0);
  // UDS_SETBUDDYINT makes the arrows write their number into the speed box. That raises EN_CHANGE
  // there, so a click on them takes the same path as typing.
  speedSpin_ = AddControl(window_, UPDOWN_CLASSW, "",
                          UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, IdSpeedSpin);
  // The buddy is named outright and no alignment style is set, so Layout places the arrows beside
  // the box itself.
  SendMessageW(speedSpin_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(speedBox_), 0);
  SendMessageW(speedSpin_, UDM_SETRANGE32, app::PreviewSession::MinSpeed,
               app::PreviewSession::MaxSpeed);
  speedUnit_ = AddLabel(window_, caption::FramesPerSecond, IdSpeedUnit);
  frameLabel_ = AddLabel(window_, "", IdFrameLabel);
  // The strip gets its pictures through the first function and reports a chosen frame through the
  // second.
  strip_ = std::make_unique<FrameStrip>(
      window_, IdStrip, [this](std::uint32_t index) { return session_.FrameImage(index); },
      [this](std::uint32_t index) { session_.ChooseFrame(index); });
  zoomLabel_ =
      AddControl(window_, L"STATIC", "", SS_RIGHT | SS_CENTERIMAGE | SS_NOPREFIX, IdZoomLabel);
  factsLine_ = AddControl(window_, L"STATIC", "",
                          SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX | SS_ENDELLIPSIS, IdFacts);
}

void PreviewWindow::ApplyFont(int dpi) {
  // Controls use the font handle they are given without copying the font, so the old one is
  // deleted only after all of them have the new one.
  HFONT old = font_;
  font_ = MakeWindowFont(dpi);
  for (HWND control :
       {playButton_, speedLabel_, speedBox_, speedUnit_, frameLabel_, zoomLabel_, factsLine_}) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  }
  picture_->SetFont(font_);
  if (old != nullptr) DeleteObject(old);
}

// Below the picture: for a file of several frames the play row and the
// frame strip, and always the line with the zoom and the facts.
int PreviewWindow::RowsHeight(int dpi) const {
  // Has to match the steps in Layout. At 96 dots per inch the bottom line takes 8 + 20 + 8 = 36,
  // and a file that can play adds 8 + 24 + 8 = 40 and the strip's height.
  int height = Scale(Margin + LineHeight + Margin, dpi);
  if (session_.CanPlay())
    height += FrameStrip::Height(dpi) + Scale(Margin + RowHeight + Margin, dpi);
  return height;
}

void PreviewWindow::Layout() {
  RECT client{};
  GetClientRect(window_, &client);
  const int dpi = WindowDpi(window_);
  auto px = [dpi](int pixels) { return Scale(pixels, dpi); };
  const int width = client.right;
  // The picture gets what the rows leave, down to nothing in a very low window.
  const int pictureHeight = std::max(0, static_cast<int>(client.bottom) - RowsHeight(dpi));
  Place(picture_->Handle(), 0, 0, width, pictureHeight);

  int y = pictureHeight + px(Margin);
  if (session_.CanPlay()) {
    // At 96 dots per inch the button starts at 8, the speed label at 104, its box at 136, the
    // arrows at 172, the unit at 194 and the frame label at 254, which takes the rest of the row.
    int x = px(Margin);
    Place(playButton_, x, y, px(PlayWidth), px(RowHeight));
    x += px(PlayWidth + Margin);
    Place(speedLabel_, x, y, px(SpeedLabelWidth), px(RowHeight));
    x += px(SpeedLabelWidth);
    Place(speedBox_, x, y, px(SpeedBoxWidth), px(RowHeight));
    x += px(SpeedBoxWidth);
    Place(speedSpin_, x, y, px(SpinWidth), px(RowHeight));
    x += px(SpinWidth + Margin / 2);
    Place(speedUnit_, x, y, px(SpeedUnitWidth), px(RowHeight));
    x += px(SpeedUnitWidth + Margin);
    Place(frameLabel_, x, y, width - x - px(Margin), px(RowHeight));
    y += px(RowHeight + Margin);
    const int stripHeight = FrameStrip::Height(dpi);
    Place(strip_->Handle(), px(Margin), y, width - 2 * px(Margin), stripHeight);
    y += stripHeight + px(Margin);
  }
  // The facts at the left, the zoom at the right, as on the Linux window.
  const int zoomLeft = width - px(Margin + ZoomWidth);
  // Starts one margin from the left edge and ends one margin before the zoom, hence the two
  // margins taken off.
  Place(factsLine_, px(Margin), y, zoomLeft - px(2 * Margin), px(LineHeight));
  Place(zoomLabel_, zoomLeft, y, px(ZoomWidth), px(LineHeight));
  // Controls that moved, and the window behind where they stood, are painted anew.
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The share of the work area a window opens in at most, and what the frame,
// the margins and the rows below the picture take of it.
app::layout::Size PreviewWindow::PictureRoom() {
  const int dpi = WindowDpi(window_);
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, WindowStyle, TRUE, WindowExStyle);
  // The same margins as in FitWindowToPicture, so a picture that fits this room also fits the
  // window made for it.
  const int margins = 2 * Scale(Margin, dpi);
  return {.Width = workArea_.Width * MaxScreenShare / 100 - (frame.right - frame.left) - margins,
          .Height = workArea_.Height * MaxScreenShare / 100 - (frame.bottom - frame.top) - margins -
                    RowsHeight(dpi)};
}

// Large enough for the picture at its zoom, within its share of the work area.
void PreviewWindow::FitWindowToPicture() {
  const int dpi = WindowDpi(window_);
  // The smallest client area is the starting point, and all that is used when there is no picture.
  int width = Scale(MinClient.cx, dpi);
  int height = Scale(MinClient.cy, dpi);
  if (session_.HasPicture()) {
    const int zoom = session_.Zoom();
    const int margins = 2 * Scale(Margin, dpi);
    width = std::max(width, session_.Image().Width() * zoom + margins);
    height = std::max(height, session_.Image().Height() * zoom + margins + RowsHeight(dpi));
  }
  RECT frame{0, 0, width, height};
  AdjustWindowRectEx(&frame, WindowStyle, TRUE, WindowExStyle);
  // A picture too large for the share gets a smaller window, and PictureArea then scrolls.
  const int outerWidth =
      std::min<int>(frame.right - frame.left, workArea_.Width * MaxScreenShare / 100);
  const int outerHeight =
      std::min<int>(frame.bottom - frame.top, workArea_.Height * MaxScreenShare / 100);
  SetWindowPos(window_, nullptr, 0, 0, outerWidth, outerHeight,
               SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  // A menu bar that wraps takes rows from the client area: give them back.
  RECT client{};
  GetClientRect(window_, &client);
  // If 400 was wanted and the client area came out at 380, 20 are missing. They are added only as
  // far as the share of the work area leaves room, so a window already at its limit does not grow.
  const int missing =
      std::min<int>(height - client.bottom, workArea_.Height * MaxScreenShare / 100 - outerHeight);
  if (missing > 0) {
    SetWindowPos(window_, nullptr, 0, 0, outerWidth, outerHeight + missing,
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  }
}

void PreviewWindow::MoveTo(const PreviewPlacement& placement) {
  RECT outer{};
  GetWindowRect(window_, &outer);
  // Stays empty without a main window, so PreviewPosition can tell the two cases apart.
  std::optional<app::layout::Rect> main;
  if (placement.MainWindow != nullptr) {
    RECT r{};
    GetWindowRect(placement.MainWindow, &r);
    main = app::layout::Rect{
        .Left = r.left, .Top = r.top, .Width = r.right - r.left, .Height = r.bottom - r.top};
  }
  const app::layout::Point at =
      app::PreviewPosition({outer.right - outer.left, outer.bottom - outer.top}, main,
                           placement.Taken, workArea_, WindowDpi(window_));
  SetWindowPos(window_, nullptr, at.X, at.Y, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
}

// True means the message is used up and must not be dispatched again. Accelerators come first,
// then the preview's keys, and last the dialog keys such as Tab.
bool PreviewWindow::PreTranslate(MSG& message) {
  // Once the window is closed, or for a message to another window, nothing is taken.
  if (window_ == nullptr || (message.hwnd != window_ && !IsChild(window_, message.hwnd))) {
    return false;
  }
  if (accelerators_ != nullptr && TranslateAcceleratorW(window_, accelerators_, &message)) {
    return true;
  }
  if (message.message == WM_KEYDOWN) {
    // A negative state means that the key is down.
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool inTextBox = GetFocus() == speedBox_;
    if (const std::optional<app::PreviewKey> key =
            PreviewKeyFor(message.wParam, control, inTextBox)) {
      // Taken before the focused control sees it, so Space does not also press a button and an
      // arrow does not move the focus.
      session_.KeyPressed(*key);
      return true;
    }
  }
  return IsDialogMessageW(window_, &message) != FALSE;
}

LRESULT PreviewWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_TIMER:
      if (wParam == PlayTimer) session_.TimerTicked();
      return 0;
    case WM_MOUSEWHEEL:
      // PictureArea lets Ctrl turns through to its parent and handles plain ones itself, so
      // sending those down does not bring them back here.
      if ((GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL) != 0) {
        WheelTurned(GET_WHEEL_DELTA_WPARAM(wParam));
      } else {
        SendMessageW(picture_->Handle(), message, wParam, lParam);
      }
      return 0;
    case WM_SIZE:
      Layout();
      return 0;
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      const int dpi = window_ != nullptr ? WindowDpi(window_) : SystemDpi();
      RECT frame{0, 0, Scale(MinClient.cx, dpi), Scale(MinClient.cy, dpi)};
      AdjustWindowRectEx(&frame, WindowStyle, TRUE, WindowExStyle);
      // Windows limits the outer size, so the frame and a menu of one row are added to the
      // smallest client area.
      limits->ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
      return 0;
    }
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      // The new resolution comes in the message; the font is made for it before the controls are
      // laid out.
      ApplyFont(HIWORD(wParam));
      SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      // Needed even if the size stays the same and no WM_SIZE comes, because margins and rows
      // scale with the resolution.
      Layout();
      return 0;
    }
    case WM_DESTROY:
      KillTimer(window_, PlayTimer);
      return 0;
    case WM_NCDESTROY: {
      // Cut first, so that no later message reaches the object; window_ stays set until
      // DefWindowProcW has had its turn.
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      DefWindowProcW(window_, message, wParam, lParam);
      window_ = nullptr;
      // Comes last, with window_ already null, so a destructor run from then on does not destroy
      // the window again.
      if (closed_) closed_();
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void PreviewWindow::OnCommand(int id, int notification) {
  switch (id) {
    case IdPlay:
      if (notification == BN_CLICKED) session_.PlayPause();
      return;
    case IdSpeed:
      // Comes for typing, for the arrows and for UpdateSpeedBox; SpeedTyped sorts out the last.
      if (notification == EN_CHANGE) SpeedTyped();
      return;
    default:
      // A menu choice arrives with notification 0 and an accelerator with 1, so the notification
      // is not looked at. Unknown ids are ignored.
      if (const std::optional<app::Command> command = CommandOfId(id)) {
        session_.CommandChosen(*command);
      }
      return;
  }
}

// A number the box cannot hold yet (nothing, or 0) waits for the next key.
void PreviewWindow::SpeedTyped() {
  // The change came from UpdateSpeedBox, so the session already knows this speed.
  if (updatingSpeed_) return;
  const std::optional<int> speed = NumberIn(WindowTextOf(speedBox_));
  if (speed && *speed >= app::PreviewSession::MinSpeed) session_.ChooseSpeed(*speed);
}

void PreviewWindow::UpdateSpeedBox() {
  const int speed = session_.Speed();
  // A number that already matches is left as typed: "07" is not rewritten to "7" and the caret
  // stays where it is.
  if (NumberIn(WindowTextOf(speedBox_)) == speed) return;
  updatingSpeed_ = true;
  SetWindowTextW(speedBox_, std::to_wstring(speed).c_str());
  // This also writes into the speed box, so it has to stay inside the guarded part.
  SendMessageW(speedSpin_, UDM_SETPOS32, 0, speed);
  updatingSpeed_ = false;
}

// One zoom step per notch; a fine wheel adds up its turns first.
void PreviewWindow::WheelTurned(int delta) {
  wheelDelta_ += delta;
  // Three turns of 50 add up to 150: one step, with 30 kept for later. Division rounds towards
  // zero, so -150 likewise gives -1 and keeps -30.
  const int steps = wheelDelta_ / WHEEL_DELTA;
  wheelDelta_ %= WHEEL_DELTA;
  if (steps != 0) session_.ZoomBy(steps);
}

// Brings everything that depends on the file up to date, then leaves to ShowFrame what changes
// with the frame, the zoom or the playing.
void PreviewWindow::ShowPicture() {
  SetWindowTextW(window_, Widen(session_.Title()).c_str());
  HMENU menu = GetMenu(window_);
  EnableMenuItem(menu, IdExportFrame, session_.HasPicture() ? MF_ENABLED : MF_GRAYED);
  EnableMenuItem(menu, IdExportSheet, session_.CanPlay() ? MF_ENABLED : MF_GRAYED);
  // The same condition as in RowsHeight and Layout, so hidden controls leave no empty row.
  const int playRow = session_.CanPlay() ? SW_SHOW : SW_HIDE;
  for (HWND control : {playButton_, speedLabel_, speedBox_, speedSpin_, speedUnit_, frameLabel_,
                       strip_->Handle()}) {
    ShowWindow(control, playRow);
  }
  EnableWindow(zoomLabel_, session_.HasPicture());
  // The strip learns the number of frames before ShowFrame marks the current one.
  strip_->Reset(session_.FrameCount());
  ShowFacts();
  // ShowFrame shows no image without a picture, so the message set here stays.
  if (!session_.HasPicture()) picture_->ShowMessage(session_.Refusal());
  // Before ShowFrame, so that ShowImage works out its scroll position for the area's final size.
  Layout();
  ShowFrame();
}

void PreviewWindow::ShowFacts() { SetText(factsLine_, session_.FactsLine()); }

void PreviewWindow::ShowFrame() {
  if (session_.HasPicture()) {
    picture_->ShowImage(session_.FrameImage(session_.CurrentFrame()), session_.Zoom());
  }
  strip_->SetCurrent(session_.CurrentFrame());
  SetText(frameLabel_, session_.FrameLabel());
  SetText(zoomLabel_,
          std::string(caption::ZoomLabel) + " " + std::to_string(session_.Zoom()) + "×");
  // The button names what a click will do, not the present state.
  SetText(playButton_, session_.Playing() ? caption::Pause : caption::Play);
  UpdateSpeedBox();
}

void PreviewWindow::StartTimer(int milliseconds) {
  // A timer that already runs under this id is replaced, so a new speed needs no StopTimer first.
  SetTimer(window_, PlayTimer, static_cast<UINT>(milliseconds), nullptr);
}

void PreviewWindow::StopTimer() { KillTimer(window_, PlayTimer); }

std::optional<std::string> PreviewWindow::ChooseExportPath(const std::string& suggestedPath) {
  return ChoosePngPath(window_, suggestedPath);
}

std::optional<std::vector<std::uint8_t>> PreviewWindow::EncodePng(const app::BgraImage& image) {
  return EncodePngWithWic(image);
}

void PreviewWindow::ShowPlain(const std::string& text) { ShowBox(window_, app::PlainBox, text); }

bool PreviewWindow::Ask(const std::string& text, QuestionKind kind) {
  // Anything but the yes button counts as no, including Esc and a box that could not be shown.
  return ShowBox(window_, app::QuestionBox(kind), text) == IDYES;
}

}  // namespace tavrel::win32
