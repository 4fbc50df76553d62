#pragma once

// clang-format off
#include <windows.h>
// clang-format on

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/menus.h"
#include "app/preview_port.h"
#include "app/preview_session.h"
#include "win32/frame_strip.h"
#include "win32/picture_area.h"

namespace tavrel::win32 {

// Where a new preview window goes: beside the main window when there is one,
// and clear of the previews already open.
struct PreviewPlacement {
  HWND MainWindow = nullptr;
  std::vector<app::layout::Rect> Taken;
};

// One file's preview window, drawn with Win32. What it shows and when is the
// preview session's; this draws it and turns clicks and keys into its events.
class PreviewWindow final : private app::PreviewPort {
 public:
  // `closed` is called once the window is gone; the object may then be destroyed.
  PreviewWindow(std::string path, std::function<void()> closed);
  ~PreviewWindow() override;
  PreviewWindow(const PreviewWindow&) = delete;
  PreviewWindow& operator=(const PreviewWindow&) = delete;

  // Makes the window, reads the file and shows both where `placement` says;
  // false when the window could not be made.
  bool Create(const PreviewPlacement& placement = {});
  HWND Handle() const { return window_; }
  const app::PreviewSession& Session() const { return session_; }
  HWND PictureHandle() const { return picture_ ? picture_->Handle() : nullptr; }

  // Takes the keys meant for the session and the dialog keys (Tab) of a
  // message for this window or one of its controls; false for any other message.
  bool PreTranslate(MSG& message);

 private:
  template <class Owner>
  friend LRESULT CALLBACK OwnerWindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  void CreateMenuBar();
  void CreateControls();
  void ApplyFont(int dpi);
  int RowsHeight(int dpi) const;
  void Layout();
  void FitWindowToPicture();
  void MoveTo(const PreviewPlacement& placement);
  void OnCommand(int id, int notification);
  void SpeedTyped();
  void WheelTurned(int delta);
  void UpdateSpeedBox();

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

  app::PreviewSession session_;
  std::function<void()> closed_;
  HWND window_ = nullptr;
  app::layout::Rect workArea_{};  // of the screen the window opens on
  HFONT font_ = nullptr;
  HACCEL accelerators_ = nullptr;
  int wheelDelta_ = 0;  // what the wheel has turned short of one notch
  bool updatingSpeed_ = false;

  std::unique_ptr<PictureArea> picture_;
  std::unique_ptr<FrameStrip> strip_;
  HWND playButton_ = nullptr;
  HWND speedLabel_ = nullptr;
  HWND speedBox_ = nullptr;
  HWND speedSpin_ = nullptr;
  HWND speedUnit_ = nullptr;
  HWND frameLabel_ = nullptr;
  HWND zoomLabel_ = nullptr;
  HWND factsLine_ = nullptr;
};

inline constexpr wchar_t PreviewClassName[] = L"TavrelPreview";

}  // namespace tavrel::win32
