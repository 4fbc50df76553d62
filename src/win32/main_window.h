#pragma once

// clang-format off
#include <windows.h>
// clang-format on

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/option_controls.h"
#include "app/window_port.h"
#include "app/window_session.h"
#include "win32/menu_bar.h"
#include "win32/preview_windows.h"
#include "win32/taskbar_progress.h"

namespace tavrel::win32 {

// The main window, drawn with Win32: the options of a conversion, a drop
// target, File > Open and File > Preview. What it does with them is the
// shared window session's; the preview windows it opens live in `previews`.
class MainWindow final : private app::WindowPort {
 public:
  explicit MainWindow(PreviewWindows& previews);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // False when the window could not be made.
  bool Create(HINSTANCE instance);
  HWND Handle() const { return window_; }

  // One message through accelerators, tab navigation and the window.
  void Dispatch(MSG& message);

  // Sees every message of the window before the window does; a result ends
  // the message there. For a test program to reach the window its own way.
  using MessageHook = std::function<std::optional<LRESULT>(UINT, WPARAM, LPARAM)>;
  void SetMessageHook(MessageHook hook) { hook_ = std::move(hook); }

 private:
  template <class Owner>
  friend LRESULT CALLBACK OwnerWindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  void SetUpWindow();
  void CreateControls();
  void CreateOptionControls();
  void CreateMenuBar();
  void ApplyLayout(int dpi);
  void OnDrop(HDROP drop);
  void OnCommand(int id, int notification);
  void RememberFocus();
  void RestoreFocus();
  HWND OpenBox() const;
  HWND CheckedRadioButton() const;
  bool ShowBusyCursor(LPARAM hitTest);
  void RefreshCursor();
  std::wstring ProgressLine(const app::ProgressView& view) const;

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
  app::layout::Size OuterSize() override;
  std::vector<app::layout::Rect> WorkAreas() override;
  void MoveWindow(app::layout::Point topLeft) override;
  bool ControlChecked(std::size_t control) override;
  void EnableControl(std::size_t control, bool enabled) override;
  void CloseWindow() override;

  app::WindowSession session_;
  PreviewWindows& previews_;
  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  HACCEL accelerators_ = nullptr;
  // The control that had the focus when the window last lost it to a box,
  // a dialog or another program.
  HWND focused_ = nullptr;
  MessageHook hook_;

  HWND GroupBox1 = nullptr;
  std::array<HWND, app::OptionControls.size()> optionControls_{};
  HWND progressText_ = nullptr;
  HWND progressBar_ = nullptr;
  std::unique_ptr<TaskbarProgress> taskbar_;
  bool busy_ = false;
};

// File > Preview, as the WM_COMMAND the menu and Ctrl+P send.
inline constexpr int PreviewCommand = CommandId(app::Command::Preview);
inline constexpr wchar_t WindowClassName[] = L"TavrelMainWindow";

}  // namespace tavrel::win32
