#!/usr/bin/env bash
# Drags files and a folder onto tavrel.exe under wine from a program outside
# it, as a person drags them from a file manager on a Linux desktop: wine's
# window takes part in the X server's drag-and-drop protocol and hands the
# paths to the program as a shell drop (WM_DROPFILES). Two BMP files (a name
# with a space, a Japanese name) are dropped in BMH mode, then a frame folder
# after a click on the TIL button. The source must be told "copy"; each
# output must be byte for byte what tavrel-cli makes of the same input, and
# nothing else may appear; each batch must end with "終了しました" in a box
# over the window, the bar full behind it, and once the box is answered the
# bar must be gone. Closing the window must end the program with status 0.
# Runs on the display window_selftest.sh starts, with openbox on it; the
# drag source, the closing tool and tavrel-cli are programs of the Linux build.
#
#   drag_drop_test.sh RESTARTS-LOG WINE TAVREL WINDOW-FACTS DRAG-SOURCE CLOSE-WINDOW TAVREL-CLI
set -euo pipefail

caption='tavrel Ver.0.01d'
finished='終了しました'
full_bar=1000            # app::ProgressView::Whole
til_caption='TIL'

fail() {
  echo "drag and drop test (Win32): $*" >&2
  exit 1
}

here=$(dirname "$0")
source "$here/../qt/virtual_display.sh"
source "$here/../qt/drag_files.sh"

(($# == 7)) ||
  fail "usage: $0 RESTARTS-LOG WINE TAVREL WINDOW-FACTS DRAG-SOURCE CLOSE-WINDOW TAVREL-CLI"
restarts=$1 wine=$2 tavrel=$3 window_facts=$4 drag_source=$5 close_window=$6 cli=$7
for program in "$wine" "$drag_source" "$close_window" "$cli"; do
  [ -x "$program" ] || fail "$program is not an executable (build the debug preset first)"
done
for program in "$tavrel" "$window_facts"; do
  [ -f "$program" ] || fail "$program was not built"
done
for tool in setsid xdotool xprop xwininfo convert cmp; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
[ -n "${DISPLAY:-}" ] || fail "no display: run under window_selftest.sh"
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
  fail "no window manager runs on the display"

scratch=$(mktemp -d)
pid= dragger=
# The program runs in a process group of its own, under the wrapper that
# starts it again when wine ends it before it has begun (run_under_wine.sh).
cleanup() {
  if [ -n "$pid" ]; then
    kill -- "-$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  if [ -n "$dragger" ]; then
    kill "$dragger" 2>/dev/null || true
    wait "$dragger" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT

# What the Win32 window in X window WINDOW shows (see window_facts.cpp).
facts() {
  bash "$here/../run_under_wine.sh" "$restarts" "$wine" "$window_facts" "$@"
}

# The batch's one box, which ends it: "終了しました" over the window, with the
# bar standing full behind it; gone once Return answers it, the bar with it,
# and no other box after it.
answer_finished_box() {
  local text bar
  find_batch_box
  text=$(facts box "$box") || fail "the box's text could not be read"
  [ "$text" = "$finished" ] || fail "the batch ended with a box saying \"$text\""
  bar=$(facts progress "$window") || fail "the progress bar could not be read"
  [ "$bar" = "shown $full_bar" ] || fail "behind the batch's box the progress bar is \"$bar\""
  dismiss_batch_box
  bar=$(facts progress "$window") || fail "the progress bar could not be read"
  [ "$bar" = hidden ] || fail "the progress bar stayed after the batch: \"$bar\""
}

# A click where the TIL button stands on the screen.
choose_til_mode() {
  local x y
  read -r x y < <(facts control "$window" "$til_caption") || fail "no $til_caption button"
  xdotool mousemove "$x" "$y" click 1
}

make_drop_inputs "$cli"

setsid bash "$here/../run_under_wine.sh" "$restarts" "$wine" "$tavrel" &
pid=$!
window=$(wait_for_window "$caption" "$pid")

drag_both_batches

"$close_window" "$window" || fail "could not send the close request"
expect_clean_exit "$pid"
pid=
echo "tavrel.exe took the dragged files, told the end of each batch and exited cleanly"
