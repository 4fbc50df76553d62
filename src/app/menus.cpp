/*
 * Spells a shortcut as text; a function key wins over a letter.
 */
#include "app/menus.h"

namespace tavrel::app {

std::string ShortcutText(const Shortcut& key) {
  if (key.FunctionKey > 0) return "F" + std::to_string(key.FunctionKey);
  return std::string("Ctrl+") + key.Letter;
}

}  // namespace tavrel::app
