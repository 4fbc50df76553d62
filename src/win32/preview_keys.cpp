/*
 * Maps virtual keys to preview actions: with Ctrl held only the zoom keys count, without it Space
 * and the caret keys. Other keys give no value.
 */
#include "win32/preview_keys.h"

namespace tavrel::win32 {
namespace {

std::optional<app::PreviewKey> ZoomKey(WPARAM virtualKey) {
  switch (virtualKey) {
    case VK_OEM_PLUS:  // "+" and "=" on most layouts
    case VK_ADD:
      return app::PreviewKey::ZoomIn;
    case VK_OEM_MINUS:
    case VK_SUBTRACT:
      return app::PreviewKey::ZoomOut;
    default:
      return std::nullopt;
  }
}

std::optional<app::PreviewKey> CaretKey(WPARAM virtualKey) {
  switch (virtualKey) {
    case VK_LEFT:
      return app::PreviewKey::Previous;
    case VK_RIGHT:
      return app::PreviewKey::Next;
    case VK_HOME:
      return app::PreviewKey::First;
    case VK_END:
      return app::PreviewKey::Last;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<app::PreviewKey> PreviewKeyFor(WPARAM virtualKey, bool control, bool inTextBox) {
  // Ctrl with Space or an arrow ends here with nothing.
  if (control) return ZoomKey(virtualKey);
  // Comes before the text box test, so Space plays or pauses even while typing.
  if (virtualKey == VK_SPACE) return app::PreviewKey::PlayPause;
  return inTextBox ? std::nullopt : CaretKey(virtualKey);
}

}  // namespace tavrel::win32
