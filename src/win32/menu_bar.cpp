/*
 * Builds a Win32 menu bar and an accelerator table from the same kind of menu description, so a
 * click and a shortcut send the same WM_COMMAND id. CommandOfId turns that id back into its
 * command. Both builders walk the items recursively, submenus included.
 */
#include "win32/menu_bar.h"

#include <vector>

#include "windows_text/wide_text.h"

namespace tavrel::win32 {
namespace {

// CommandOfId finds just the commands listed here; any other id gives nothing.
constexpr app::Command AllCommands[] = {app::Command::Open, app::Command::Preview,
                                        app::Command::ExportFrame, app::Command::ExportSheet,
                                        app::Command::Reload};

void AddItems(HMENU menu, std::span<const app::MenuItem> items) {
  for (const app::MenuItem& item : items) {
    if (item.IsSeparator()) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    } else if (!item.Items.empty()) {
      HMENU sub = CreatePopupMenu();
      AddItems(sub, item.Items);
      // The popup belongs to the menu it is appended to and is destroyed with it.
      AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), Widen(item.Caption).c_str());
    } else {
      std::wstring text = Widen(item.Caption);
      if (item.Key) text += L"\t" + Widen(app::ShortcutText(*item.Key));
      const UINT_PTR id = item.Runs ? static_cast<UINT_PTR>(CommandId(*item.Runs)) : 0;
      AppendMenuW(menu, MF_STRING, id, text.c_str());
    }
  }
}

void AddKeys(std::span<const app::MenuItem> items, std::vector<ACCEL>& keys) {
  for (const app::MenuItem& item : items) {
    AddKeys(item.Items, keys);
    if (!item.Key || !item.Runs) continue;
    const app::Shortcut& key = *item.Key;
    const auto id = static_cast<WORD>(CommandId(*item.Runs));
    if (key.FunctionKey > 0) {
      // FunctionKey counts from 1: 5 gives VK_F1 + 4, which is VK_F5.
      keys.push_back({FVIRTKEY, static_cast<WORD>(VK_F1 + key.FunctionKey - 1), id});
    } else {
      keys.push_back({FCONTROL | FVIRTKEY, static_cast<WORD>(key.Letter), id});
    }
  }
}

}  // namespace

std::optional<app::Command> CommandOfId(int id) {
  for (const app::Command command : AllCommands) {
    if (CommandId(command) == id) return command;
  }
  return std::nullopt;
}

HMENU MakeMenuBar(std::span<const app::MenuItem> items) {
  HMENU bar = CreateMenu();
  AddItems(bar, items);
  return bar;
}

HACCEL MakeAccelerators(std::span<const app::MenuItem> items) {
  std::vector<ACCEL> keys;
  AddKeys(items, keys);
  // An accelerator table needs at least one entry; null means that no item has both a key and a
  // command.
  if (keys.empty()) return nullptr;
  return CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
}

}  // namespace tavrel::win32
