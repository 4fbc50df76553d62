#include "win32/main_window.h"

// clang-format off
#include <shellapi.h>
#include <commctrl.h>
// clang-format on

#include <cstddef>
#include <optional>
#include <string_view>

#include "app/captions.h"
#include "app/option_controls.h"
#include "app/window_layout.h"
#include "win32/dpi.h"
#include "win32/file_lists.h"
#include "win32/message_box.h"
#include "win32/monitors.h"
#include "win32/owner_window_proc.h"
#include "win32/window_font.h"
#include "windows_text/wide_text.h"

namespace tavrel::win32 {
namespace {
namespace caption = app::caption;
namespace layout = app::layout;

// The option controls take the ids after the group box's, in their order.
enum ControlId : int {
  IdGroupBox1 = 100,
  IdFirstOption,
  IdProgressText = IdFirstOption + static_cast<int>(app::OptionControls.size()),
  IdProgressBar,
};

constexpr UINT RunBatchMessage = WM_APP + 1;
constexpr DWORD WindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

HWND AddControl(HWND parent, LPCWSTR kind, std::string_view text, DWORD style, int id) {
  return CreateWindowExW(0, kind, Widen(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                         parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                         nullptr);
}

void Place(HWND control, const layout::Rect& rect, int originX, int originY, int dpi) {
  SetWindowPos(control, nullptr, Scale(originX + rect.Left, dpi), Scale(originY + rect.Top, dpi),
               Scale(rect.Width, dpi), Scale(rect.Height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
}

bool Checked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void SetChecked(HWND button, bool checked) {
  SendMessageW(button, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Tab enters a run of radio buttons at its first and leaves it as one stop;
// every check box is a stop of its own.
DWORD OptionStyle(std::size_t index) {
  const bool radio = app::OptionControls[index].Kind == app::ControlKind::RadioButton;
  const bool startsGroup = app::StartsGroup(index);
  DWORD style = radio ? BS_AUTORADIOBUTTON : BS_AUTOCHECKBOX;
  if (startsGroup) style |= WS_GROUP;
  if (startsGroup || !radio) style |= WS_TABSTOP;
  return style;
}

// The control of OptionControls that `id` names, if any.
std::optional<std::size_t> OptionOfId(int id) {
  const auto index = static_cast<std::size_t>(id - IdFirstOption);
  if (id < IdFirstOption || index >= app::OptionControls.size()) return std::nullopt;
  return index;
}

}  // namespace

MainWindow::MainWindow(PreviewWindows& previews) : session_(*this), previews_(previews) {}

MainWindow::~MainWindow() {
  if (font_ != nullptr) DeleteObject(font_);
  if (accelerators_ != nullptr) DestroyAcceleratorTable(accelerators_);
}

bool MainWindow::Create(HINSTANCE instance) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  if (!RegisterWindowClassOnce(WindowClassName, OwnerWindowProc<MainWindow>, IDC_ARROW, true)) {
    return false;
  }

  accelerators_ = MakeAccelerators(app::MainMenuBar);

  window_ = CreateWindowExW(WS_EX_CONTROLPARENT, WindowClassName, Widen(caption::Window).c_str(),
                            WindowStyle, layout::WindowPosition.X, layout::WindowPosition.Y,
                            layout::OuterSize.Width, layout::OuterSize.Height, nullptr, nullptr,
                            instance, this);
  if (window_ == nullptr) return false;
  ShowProgramIcon(window_);
  previews_.OpenBeside(window_);
  SetUpWindow();
  return true;
}

void MainWindow::SetUpWindow() {
  taskbar_ = std::make_unique<TaskbarProgress>(window_);
  CreateMenuBar();
  CreateControls();
  ApplyLayout(WindowDpi(window_));
  DragAcceptFiles(window_, TRUE);
  session_.Start();
}

void MainWindow::CreateMenuBar() { SetMenu(window_, MakeMenuBar(app::MainMenuBar)); }

// Created in tab order. The controls are the group box's siblings, not its
// children, so that their notifications reach the window.
void MainWindow::CreateControls() {
  GroupBox1 = AddControl(window_, L"BUTTON", caption::GroupBox, BS_GROUPBOX, IdGroupBox1);
  CreateOptionControls();

  // The band that shows a batch's work, hidden until one runs.
  progressText_ = AddControl(window_, L"STATIC", "", SS_LEFT | SS_NOPREFIX, IdProgressText);
  progressBar_ = AddControl(window_, PROGRESS_CLASSW, "", PBS_SMOOTH, IdProgressBar);
  SendMessageW(progressBar_, PBM_SETRANGE32, 0, app::ProgressView::Whole);
  ShowWindow(progressText_, SW_HIDE);
  ShowWindow(progressBar_, SW_HIDE);
}

void MainWindow::CreateOptionControls() {
  const ConvertOptions start = app::WindowSession::StartOptions();
  for (std::size_t i = 0; i < app::OptionControls.size(); ++i) {
    const app::OptionControl& control = app::OptionControls[i];
    optionControls_[i] = AddControl(window_, L"BUTTON", control.Caption, OptionStyle(i),
                                    IdFirstOption + static_cast<int>(i));
    SetChecked(optionControls_[i], app::ShowsChecked(control, start));
  }
}

// The client area keeps its designed size on every frame style; positions and
// sizes follow the monitor's dots per inch, and so does the font.
void MainWindow::ApplyLayout(int dpi) {
  if (font_ != nullptr) DeleteObject(font_);
  font_ = MakeWindowFont(dpi);
  for (HWND control : {GroupBox1, progressText_}) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  }
  Place(GroupBox1, layout::GroupBox1, 0, 0, dpi);
  const int x = layout::GroupBox1.Left;
  const int y = layout::GroupBox1.Top;
  for (std::size_t i = 0; i < app::OptionControls.size(); ++i) {
    SendMessageW(optionControls_[i], WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    Place(optionControls_[i], app::OptionControls[i].Place, x, y, dpi);
  }
  Place(progressText_, layout::ProgressText, x, y, dpi);
  Place(progressBar_, layout::ProgressBar, x, y, dpi);

  RECT frame{0, 0, Scale(layout::ClientSize.Width, dpi), Scale(layout::ClientSize.Height, dpi)};
  AdjustWindowRectEx(&frame, WindowStyle, TRUE, WS_EX_CONTROLPARENT);
  SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  // A menu bar that wraps takes rows from the client area: give them back.
  RECT client{};
  GetClientRect(window_, &client);
  const int missing = Scale(layout::ClientSize.Height, dpi) - client.bottom;
  if (missing > 0) {
    SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left,
                 frame.bottom - frame.top + missing, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  }
}

// A preview window's messages go through that window's keys, never through
// these accelerators.
void MainWindow::Dispatch(MSG& message) {
  if (previews_.PreTranslate(message)) return;
  if (window_ != nullptr && TranslateAcceleratorW(window_, accelerators_, &message)) return;
  if (window_ != nullptr && IsDialogMessageW(window_, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  if (hook_) {
    if (const std::optional<LRESULT> result = hook_(message, wParam, lParam)) return *result;
  }
  if (message == TaskbarProgress::ButtonCreatedMessage()) {
    taskbar_->ButtonCreated();
    return 0;
  }
  switch (message) {
    case WM_DROPFILES:
      OnDrop(reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    // Windows gives an activated window the focus itself, not the control
    // that had it: the window hands it on.
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) RememberFocus();
      break;
    case WM_SETFOCUS:
      RestoreFocus();
      return 0;
    case WM_SETCURSOR:
      if (ShowBusyCursor(lParam)) return TRUE;
      break;
    case RunBatchMessage:
      session_.RunPendingBatches();
      return 0;
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      ApplyLayout(HIWORD(wParam));
      return 0;
    }
    case WM_CLOSE:
      if (session_.CloseRequested()) DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      window_ = nullptr;
      previews_.EndWithLastWindow();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void MainWindow::OnCommand(int id, int notification) {
  if (OptionOfId(id)) {
    if (notification == BN_CLICKED) session_.OptionsChanged();
  } else if (const std::optional<app::Command> command = CommandOfId(id)) {
    session_.CommandChosen(*command);
  }
}

void MainWindow::OnDrop(HDROP drop) {
  std::vector<std::string> paths = DroppedPaths(drop);
  DragFinish(drop);
  session_.FilesDropped(std::move(paths));
}

// A modal box disables the window before it deactivates it, and that takes
// the focus away: the control is noted before each box and dialog, too.
void MainWindow::RememberFocus() {
  HWND focus = GetFocus();
  if (focus != nullptr && IsChild(window_, focus)) focused_ = focus;
}

// Back to the control that had the focus; at first, or when that control is
// now disabled, to the checked radio button, as the dialog keys would. While
// a box disables the window the focus goes on to the box: under a window
// manager the window may be given the focus after the box has opened, when
// the manager gets round to an activation asked for before it.
void MainWindow::RestoreFocus() {
  if (HWND box = OpenBox()) {
    SetFocus(box);
    return;
  }
  HWND target = focused_;
  if (target == nullptr || !IsWindowEnabled(target) || !IsWindowVisible(target)) {
    target = CheckedRadioButton();
  }
  SetFocus(target);
}

void MainWindow::ShowPlain(const std::string& text) {
  RememberFocus();
  ShowBox(window_, app::PlainBox, text);
}

bool MainWindow::Ask(const std::string& text, QuestionKind kind) {
  RememberFocus();
  return ShowBox(window_, app::QuestionBox(kind), text) == IDYES;
}

void MainWindow::ShowError(const std::string& text) {
  RememberFocus();
  ShowBox(window_, app::ErrorBox, text);
}

std::optional<std::vector<std::string>> MainWindow::ChooseFiles() {
  RememberFocus();
  return ChooseFilesToOpen(window_);
}

// Windows lets a program take the foreground only in some situations (a
// drop from the shell is one); otherwise its taskbar button flashes. While a
// box is up the box comes forward, not the window it disables: it keeps the keyboard.
void MainWindow::BringToFront() {
  if (IsIconic(window_)) ShowWindow(window_, SW_RESTORE);
  HWND box = OpenBox();
  if (SetForegroundWindow(box != nullptr ? box : window_)) return;
  FLASHWINFO flash{sizeof flash, window_, FLASHW_ALL | FLASHW_TIMERNOFG, 0, 0};
  FlashWindowEx(&flash);
}

// The radio button the dialog keys would give the focus to.
HWND MainWindow::CheckedRadioButton() const {
  HWND firstRadio = nullptr;
  for (std::size_t i = 0; i < app::OptionControls.size(); ++i) {
    if (app::OptionControls[i].Kind != app::ControlKind::RadioButton) continue;
    if (Checked(optionControls_[i])) return optionControls_[i];
    if (firstRadio == nullptr) firstRadio = optionControls_[i];
  }
  return firstRadio;
}

// The box or dialog that disables the window; none when it is enabled.
HWND MainWindow::OpenBox() const {
  if (IsWindowEnabled(window_)) return nullptr;
  HWND box = GetLastActivePopup(window_);
  if (box == window_ || !IsWindowVisible(box) || !IsWindowEnabled(box)) return nullptr;
  return box;
}

// The arrow with the hourglass: the window stays usable while it works.
bool MainWindow::ShowBusyCursor(LPARAM hitTest) {
  if (!busy_ || LOWORD(hitTest) != HTCLIENT) return false;
  SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
  return true;
}

// The band's line as its width and font leave room for.
std::wstring MainWindow::ProgressLine(const app::ProgressView& view) const {
  RECT band{};
  GetClientRect(progressText_, &band);
  HDC dc = GetDC(progressText_);
  const HGDIOBJ old = SelectObject(dc, font_);
  const std::string line = app::ProgressLine(view, [&](std::string_view text) {
    const std::wstring wide = Widen(text);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    return size.cx <= band.right;
  });
  SelectObject(dc, old);
  ReleaseDC(progressText_, dc);
  return Widen(line);
}

// Painted at once: a long conversion lets no messages run until it ends.
void MainWindow::ShowProgress(const app::ProgressView& view) {
  const std::wstring text = ProgressLine(view);
  if (WindowTextOf(progressText_) != text) SetWindowTextW(progressText_, text.c_str());
  SendMessageW(progressBar_, PBM_SETPOS, static_cast<WPARAM>(view.Done), 0);
  taskbar_->Show(view.Done, app::ProgressView::Whole);
  if (!busy_) {
    busy_ = true;
    ShowWindow(progressText_, SW_SHOWNA);
    ShowWindow(progressBar_, SW_SHOWNA);
    RefreshCursor();
  }
  UpdateWindow(progressText_);
  UpdateWindow(progressBar_);
}

void MainWindow::HideProgress() {
  busy_ = false;
  ShowWindow(progressText_, SW_HIDE);
  ShowWindow(progressBar_, SW_HIDE);
  taskbar_->Hide();
  RefreshCursor();
}

// Windows sets the cursor only when the mouse moves; a cursor that rests on
// the window changes at once.
void MainWindow::RefreshCursor() {
  POINT at{};
  if (!GetCursorPos(&at)) return;
  HWND under = WindowFromPoint(at);
  if (under != window_ && !IsChild(window_, under)) return;
  SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

void MainWindow::OpenPreview(const std::string& path) { previews_.Open(path); }

void MainWindow::PumpEvents() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    Dispatch(message);
  }
}

void MainWindow::PostBatch() { PostMessageW(window_, RunBatchMessage, 0, 0); }

app::layout::Size MainWindow::OuterSize() {
  RECT outer{};
  GetWindowRect(window_, &outer);
  return {.Width = outer.right - outer.left, .Height = outer.bottom - outer.top};
}

std::vector<app::layout::Rect> MainWindow::WorkAreas() { return MonitorWorkAreas(); }

void MainWindow::MoveWindow(app::layout::Point topLeft) {
  SetWindowPos(window_, nullptr, topLeft.X, topLeft.Y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool MainWindow::ControlChecked(std::size_t control) {
  return Checked(optionControls_.at(control));
}

void MainWindow::EnableControl(std::size_t control, bool enabled) {
  EnableWindow(optionControls_.at(control), enabled);
}

void MainWindow::CloseWindow() {
  if (window_ != nullptr) DestroyWindow(window_);
}

}  // namespace tavrel::win32
