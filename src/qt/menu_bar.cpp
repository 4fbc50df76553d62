/*
 * Turns a table of menu items into Qt menus inside the window and returns the top menus and the
 * action of each command. BuildMenuBar makes the top level and AddItems fills each menu, calling
 * itself for submenus. Qt's parents own the menus and actions; BuiltMenus only points to them.
 */
#include "qt/menu_bar.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "qt/qt_text.h"

namespace tavrel::qt {
namespace {

void AddItems(QMenu& menu, std::span<const app::MenuItem> items,
              const std::function<void(app::Command)>& run, BuiltMenus& built) {
  for (const app::MenuItem& item : items) {
    if (item.IsSeparator()) {
      menu.addSeparator();
    } else if (!item.Items.empty()) {
      // An item with children becomes a submenu, and its own Key and Runs are not used.
      QMenu* sub = menu.addMenu(ToQString(item.Caption));
      sub->setFont(menu.font());
      AddItems(*sub, item.Items, run, built);
    } else {
      QAction* action = menu.addAction(ToQString(item.Caption));
      if (item.Key) {
        action->setShortcut(
            QKeySequence(ToQString(app::ShortcutText(*item.Key)), QKeySequence::PortableText));
        action->setShortcutContext(Qt::WindowShortcut);
      }
      if (item.Runs) {
        const app::Command command = *item.Runs;
        // Copies of run and command are captured, because the action outlives this call.
        QObject::connect(action, &QAction::triggered, &menu, [run, command] { run(command); });
        // If two items run the same command, both work but the later action is the one kept here.
        built.Actions[command] = action;
      }
    }
  }
}

}  // namespace

BuiltMenus BuildMenuBar(QMainWindow& window, std::span<const app::MenuItem> items,
                        const std::function<void(app::Command)>& run) {
  BuiltMenus built;
  window.menuBar()->setNativeMenuBar(false);
  for (const app::MenuItem& item : items) {
    QMenu* menu = window.menuBar()->addMenu(ToQString(item.Caption));
    menu->setFont(window.font());  // a pop-up is a window of its own and inherits no font
    AddItems(*menu, item.Items, run, built);
    built.TopMenus.push_back(menu);
  }
  return built;
}

}  // namespace tavrel::qt
