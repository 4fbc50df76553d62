/*
 * Answers a tagged WM_COPYDATA by posting a WM_DROPFILES built from its paths, so the sender has
 * its reply once the drop is queued, before the window handles it.
 */
#include "test_drop.h"

#include <string>
#include <string_view>
#include <vector>

#include "win32/file_lists.h"

namespace tavrel::win32 {
namespace {

bool PostDrop(HWND window, const COPYDATASTRUCT& data) {
  const auto* text = static_cast<const wchar_t*>(data.lpData);
  const std::wstring_view list(text, data.cbData / sizeof(wchar_t));
  std::vector<std::wstring> paths;
  for (std::size_t start = 0; start < list.size();) {
    // A last path without its null makes find return npos, which is cut to the list's size. Empty
    // entries are skipped: "a\0\0b" gives a and b.
    const std::size_t end = std::min(list.find(L'\0', start), list.size());
    if (end > start) paths.emplace_back(list.substr(start, end - start));
    start = end + 1;
  }
  HDROP drop = MakeDrop(paths);
  return drop != nullptr &&
         PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0) != FALSE;
}

}  // namespace

MainWindow::MessageHook TestDropHook(HWND window) {
  return [window](UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    if (message != WM_COPYDATA) return std::nullopt;
    const auto& data = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (data.dwData != TestDropTag) return std::nullopt;
    return PostDrop(window, data) ? TRUE : FALSE;
  };
}

}  // namespace tavrel::win32
