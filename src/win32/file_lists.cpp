#include "win32/file_lists.h"

// clang-format off
#include <shellapi.h>
#include <shlobj.h>
#include <commdlg.h>
#include <cderr.h>
// clang-format on

#include <cstring>

#include "app/captions.h"
#include "windows_text/wide_text.h"

namespace tavrel::win32 {
namespace {

constexpr UINT AllItems = 0xFFFFFFFF;
// Room for a good many names at first; the selection hook grows it.
constexpr std::size_t InitialSelectionChars = 32 * 1024;
constexpr int SelectionSlack = 2;  // the list's two closing nulls

std::wstring Filter() {
  using namespace app::caption;
  std::wstring filter;
  for (std::string_view part :
       {ImageFilterName, ImagePatterns, AllFilesFilterName, AllFilesPatterns}) {
    filter += Widen(part);
    filter += L'\0';
  }
  return filter;
}

// The dialog writes the whole selection into one buffer; before it does, the
// buffer is made large enough for the folder and every chosen name.
struct Selection {
  std::vector<wchar_t> Buffer;
};

UINT_PTR CALLBACK GrowOnSelection(HWND hook, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_NOTIFY) return 0;
  const auto* notify = reinterpret_cast<const OFNOTIFYW*>(lParam);
  if (notify->hdr.code != CDN_SELCHANGE) return 0;
  HWND dialog = GetParent(hook);
  const LRESULT folder = SendMessageW(dialog, CDM_GETFOLDERPATH, 0, 0);
  const LRESULT names = SendMessageW(dialog, CDM_GETSPEC, 0, 0);
  if (folder < 0 || names < 0) return 0;
  OPENFILENAMEW* request = notify->lpOFN;
  auto* selection = reinterpret_cast<Selection*>(request->lCustData);
  const std::size_t needed = static_cast<std::size_t>(folder + names) + SelectionSlack;
  if (needed > selection->Buffer.size()) {
    selection->Buffer.resize(needed * 2);
    request->lpstrFile = selection->Buffer.data();
    request->nMaxFile = static_cast<DWORD>(selection->Buffer.size());
  }
  return 0;
}

// One name: the full path. Several: the folder, then each name.
std::vector<std::string> SplitSelection(const wchar_t* list) {
  std::vector<std::wstring> parts;
  for (const wchar_t* part = list; *part != L'\0'; part += std::wcslen(part) + 1) {
    parts.emplace_back(part);
  }
  std::vector<std::string> paths;
  if (parts.size() == 1) {
    paths.push_back(NarrowName(parts.front()));
    return paths;
  }
  std::wstring folder = parts.front();
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  for (std::size_t i = 1; i < parts.size(); ++i) paths.push_back(NarrowName(folder + parts[i]));
  return paths;
}

}  // namespace

std::vector<std::string> DroppedPaths(HDROP drop) {
  const UINT count = DragQueryFileW(drop, AllItems, nullptr, 0);
  std::vector<std::string> paths;
  paths.reserve(count);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    std::wstring path(length + 1, L'\0');
    const UINT copied = DragQueryFileW(drop, i, path.data(), length + 1);
    path.resize(copied);
    paths.push_back(NarrowName(path));
  }
  return paths;
}

HDROP MakeDrop(const std::vector<std::wstring>& paths) {
  std::size_t chars = 1;
  for (const std::wstring& path : paths) chars += path.size() + 1;
  const std::size_t bytes = sizeof(DROPFILES) + chars * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GHND, bytes);
  if (memory == nullptr) return nullptr;
  auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
  header->pFiles = sizeof(DROPFILES);
  header->fWide = TRUE;
  auto* names = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(header) + sizeof(DROPFILES));
  for (const std::wstring& path : paths) {
    std::memcpy(names, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
    names += path.size() + 1;
  }
  *names = L'\0';
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

std::optional<std::vector<std::string>> ChooseFilesToOpen(HWND owner) {
  const std::wstring filter = Filter();
  Selection selection;
  selection.Buffer.assign(InitialSelectionChars, L'\0');
  OPENFILENAMEW request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = owner;
  request.lpstrFilter = filter.c_str();
  request.nFilterIndex = 1;
  request.lpstrFile = selection.Buffer.data();
  request.nMaxFile = static_cast<DWORD>(selection.Buffer.size());
  // The working folder stays where it was: a preview opened with a relative
  // path at the start reads that path again on F5.
  request.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST |
                  OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_ENABLEHOOK | OFN_ENABLESIZING;
  request.lpfnHook = GrowOnSelection;
  request.lCustData = reinterpret_cast<LPARAM>(&selection);
  if (!GetOpenFileNameW(&request)) return std::nullopt;
  return SplitSelection(request.lpstrFile);
}

}  // namespace tavrel::win32
