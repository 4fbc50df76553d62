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

# Without a window manager the window stands exactly where it asked to: at
# 795,125 where the window as designed (189 x 241 with its frame) fits the
# screen, else wholly on it.
read -r x y width height < <(xwininfo -id "$window" |
  awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
       /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')
read -r screen_width screen_height < <(xwininfo -root |
  awk '/Width:/ {w=$NF} /Height:/ {h=$NF} END {print w, h}')
[ "$width" = 181 ] || fail "window $width pixels wide instead of 181"
if ((795 + 189 <= screen_width && 125 + 241 <= screen_height)); then
  [ "$x,$y" = "795,125" ] || fail "window at $x,$y instead of 795,125"
elif ((x < 0 || y < 0 || x + width > screen_width || y + height > screen_height)); then
  fail "window at $x,$y, ${width}x$height, not wholly on the ${screen_width}x$screen_height screen"
fi

"$close_window" "$window" || fail "could not send the close request"
expect_clean_exit "$pid"
pid=
echo "tavrel showed its window and exited cleanly"
