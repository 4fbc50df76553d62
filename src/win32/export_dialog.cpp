/*
 * Asks for the path of a PNG file with the system's save dialog, converting between UTF-8 and the
 * dialog's wide text.
 */
#include "win32/export_dialog.h"

// clang-format off
#include <commdlg.h>
// clang-format on

#include <algorithm>
#include <vector>

#include "app/captions.h"
#include "windows_text/wide_text.h"

namespace tavrel::win32 {
namespace {

// Long paths included.
constexpr std::size_t PathChars = 32768;

// The dialog expects pairs of name and pattern, each closed by a null, and one more null at the
// end, which c_str() supplies.
std::wstring PngFilter() {
  std::wstring filter = Widen(app::caption::PngFilterName);
  filter += L'\0';
  filter += Widen(app::caption::PngPatterns);
  filter += L'\0';
  return filter;
}

}  // namespace

std::optional<std::string> ChoosePngPath(HWND owner, const std::string& suggestedPath) {
  const std::wstring filter = PngFilter();
  const std::wstring suggested = Widen(suggestedPath);
  std::vector<wchar_t> path(PathChars, L'\0');
  // Copies at most 32767 characters, so the buffer's last null remains; a longer suggestion is
  // cut.
  std::copy_n(suggested.begin(), std::min(suggested.size(), PathChars - 1), path.begin());
  OPENFILENAMEW request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = owner;
  request.lpstrFilter = filter.c_str();
  request.nFilterIndex = 1;
  request.lpstrFile = path.data();
  request.nMaxFile = static_cast<DWORD>(path.size());
  request.lpstrDefExt = L"png";
  // No OFN_OVERWRITEPROMPT: the preview asks the question every conversion asks.
  request.Flags =
      OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_ENABLESIZING;
  // Zero means cancelled or failed; both give nullopt.
  if (!GetSaveFileNameW(&request)) return std::nullopt;
  return Narrow(request.lpstrFile);
}

}  // namespace tavrel::win32
