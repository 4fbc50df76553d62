#pragma once

#include <QString>
#include <functional>
#include <map>
#include <span>

#include "app/menus.h"

class QAction;
class QMainWindow;
class QMenu;
class QWidget;

namespace tavrel::qt {

struct BuiltMenus {
  std::map<app::Command, QAction*> Actions;
  std::vector<QMenu*> TopMenus;
};

// Builds `items` into the window's menu bar, kept inside the window on every
// desktop and in the window's font. Each command's action runs `run`, its
// shortcut anywhere in the window.
BuiltMenus BuildMenuBar(QMainWindow& window, std::span<const app::MenuItem> items,
                        const std::function<void(app::Command)>& run);

}  // namespace tavrel::qt
