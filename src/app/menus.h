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
    {.Caption = caption::Open, .Runs = Command::Open, .Key = Shortcut{.Letter = 'O'}, .Items = {}},
    {.Caption = caption::PreviewMenu,
     .Runs = Command::Preview,
     .Key = Shortcut{.Letter = 'P'},
     .Items = {}},
};
inline constexpr MenuItem MainMenuBar[] = {
    {.Caption = caption::FileMenu, .Runs = {}, .Key = {}, .Items = MainFileItems}};

inline constexpr MenuItem ExportItems[] = {
    {.Caption = caption::ExportFrame, .Runs = Command::ExportFrame, .Key = {}, .Items = {}},
    {.Caption = caption::ExportSheet, .Runs = Command::ExportSheet, .Key = {}, .Items = {}},
};
inline constexpr MenuItem PreviewFileItems[] = {
    {.Caption = caption::ExportMenu, .Runs = {}, .Key = {}, .Items = ExportItems},
    {},
    {.Caption = caption::Reload,
     .Runs = Command::Reload,
     .Key = Shortcut{.FunctionKey = 5},
     .Items = {}},
};
inline constexpr MenuItem PreviewMenuBar[] = {
    {.Caption = caption::FileMenu, .Runs = {}, .Key = {}, .Items = PreviewFileItems}};

}  // namespace tavrel::app
