#!/usr/bin/env bash
# Starts the real window on a virtual X server, finds it by its caption, checks
# where it stands, and closes it as a window manager's close button would. The
# program must then exit with status 0. Any missing tool is a failure.
#
#   smoke_test.sh TAVREL CLOSE-WINDOW-HELPER
set -euo pipefail

caption='tavrel Ver.0.01d'

fail() {
  echo "smoke test: $*" >&2
  exit 1
}

source "$(dirname "$0")/virtual_display.sh"
start_smoke_test "$@"

"$tavrel" &
pid=$!
window=$(wait_for_window "$caption" "$pid")
echo "found window $window"

name=$(xprop -id "$window" _NET_WM_NAME)
[ "$name" = "_NET_WM_NAME(UTF8_STRING) = \"$caption\"" ] || fail "unexpected title: $name"

# Without a window manager the window stands exactly where it asked to.
geometry=$(xwininfo -id "$window")
x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$geometry")
y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$geometry")
width=$(awk '/Width:/ {print $NF}' <<<"$geometry")
[ "$x,$y" = "795,125" ] || fail "window at $x,$y instead of 795,125"
[ "$width" = 181 ] || fail "window $width pixels wide instead of 181"

"$close_window" "$window" || fail "could not send the close request"
expect_clean_exit "$pid"
pid=
echo "tavrel showed its window and exited cleanly"
