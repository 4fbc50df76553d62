#include "win32/preview_windows.h"

#include <algorithm>

#include "windows_text/wide_text.h"

namespace tavrel::win32 {
namespace {

std::wstring FullPath(const std::string& path) {
  const std::wstring wide = Widen(path);
  const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0) return wide;
  std::wstring full(length, L'\0');
  full.resize(GetFullPathNameW(wide.c_str(), length, full.data(), nullptr));
  return full;
}

// File names on Windows ignore case.
bool SamePath(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

PreviewWindow* PreviewWindows::Open(const std::string& path) {
  RemoveClosed();
  const std::wstring full = FullPath(path);
  for (const auto& window : windows_) {
    if (window->Handle() != nullptr && SamePath(FullPath(window->Session().Path()), full)) {
      if (IsIconic(window->Handle())) ShowWindow(window->Handle(), SW_RESTORE);
      SetForegroundWindow(window->Handle());
      return window.get();
    }
  }
  PreviewPlacement placement;
  if (mainWindow_ != nullptr && IsWindow(mainWindow_)) placement.MainWindow = mainWindow_;
  for (const auto& open : windows_) {
    RECT rect{};
    if (open->Handle() != nullptr && GetWindowRect(open->Handle(), &rect)) {
      placement.Taken.push_back(
          {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top});
    }
  }
  // Its messages name the file as it was given.
  auto window = std::make_unique<PreviewWindow>(path, [this] { WindowClosed(); });
  if (!window->Create(placement)) return nullptr;
  windows_.push_back(std::move(window));
  return windows_.back().get();
}

bool PreviewWindows::PreTranslate(MSG& message) {
  RemoveClosed();
  // A window may close while it handles the message: keep the list as it is until then.
  for (std::size_t i = 0; i < windows_.size(); ++i) {
    if (windows_[i]->PreTranslate(message)) return true;
  }
  return false;
}

std::size_t PreviewWindows::OpenCount() const {
  return static_cast<std::size_t>(std::count_if(
      windows_.begin(), windows_.end(), [](const auto& w) { return w->Handle() != nullptr; }));
}

void PreviewWindows::EndWithLastWindow() {
  endWithLast_ = true;
  if (OpenCount() == 0) PostQuitMessage(0);
}

void PreviewWindows::WindowClosed() {
  if (endWithLast_ && OpenCount() == 0) PostQuitMessage(0);
}

// Only between messages: a closed window's object may still be on the stack
// while it handles the message that closed it.
void PreviewWindows::RemoveClosed() {
  std::erase_if(windows_, [](const auto& window) { return window->Handle() == nullptr; });
}

}  // namespace tavrel::win32
