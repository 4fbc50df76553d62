/*
 * Picks the start kind from the first argument alone; a preview option further along still gives
 * the main window.
 */
#include "app/start.h"

namespace tavrel::app {

StartRequest ReadStartArguments(const std::vector<std::string>& arguments) {
  if (arguments.empty() || arguments.front() != PreviewOption) return {};
  if (arguments.size() == 1) return {.Kind = StartKind::Usage, .Files = {}};
  return {.Kind = StartKind::Previews, .Files = {arguments.begin() + 1, arguments.end()}};
}

}  // namespace tavrel::app
