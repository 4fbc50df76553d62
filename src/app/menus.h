#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/captions.h"

// The windows' menus, items and shortcuts, for every toolkit to build.
namespace tavrel::app {

enum class Command { Open, Preview, ExportFrame, ExportSheet, Reload };

// A letter with Ctrl, or a function key alone.
struct Shortcut {
  char Letter = 0;      // 'A' to 'Z', with Ctrl
  int FunctionKey = 0;  // 1 to 12, alone
};

struct MenuItem {
  std::string_view Caption;  // empty for a separator
  std::optional<Command> Runs;
  std::optional<Shortcut> Key;
  std::span<const MenuItem> Items;  // a submenu's

  bool IsSeparator() const { return Caption.empty(); }
};

// "Ctrl+O", "F5": how menus show a shortcut and how Qt reads one.
std::string ShortcutText(const Shortcut& key);

inline constexpr MenuItem MainFileItems[] = {
    {caption::Open, Command::Open, Shortcut{'O'}, {}},
    {caption::PreviewMenu, Command::Preview, Shortcut{'P'}, {}},
};
inline constexpr MenuItem MainMenuBar[] = {{caption::FileMenu, {}, {}, MainFileItems}};

inline constexpr MenuItem ExportItems[] = {
    {caption::ExportFrame, Command::ExportFrame, {}, {}},
    {caption::ExportSheet, Command::ExportSheet, {}, {}},
};
inline constexpr MenuItem PreviewFileItems[] = {
    {caption::ExportMenu, {}, {}, ExportItems},
    {},
    {caption::Reload, Command::Reload, Shortcut{0, 5}, {}},
};
inline constexpr MenuItem PreviewMenuBar[] = {{caption::FileMenu, {}, {}, PreviewFileItems}};

}  // namespace tavrel::app
