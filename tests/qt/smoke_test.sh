#!/usr/bin/env bash
# Starts the real window on a virtual X server, finds it by its caption, checks
# where it stands, and closes it as a window manager's close button would. The
# program must then exit with status 0. Any missing tool is a failure.
#
#   smoke_test.sh TAVREL CLOSE-WINDOW-HELPER
set -euo pipefail

caption='tavrel Ver.0.01d'
deadline_tenths=300  # a sanitizer build takes a few seconds to show its window

fail() {
  echo "smoke test: $*" >&2
  exit 1
}

(($# == 2)) || fail "usage: $0 TAVREL CLOSE-WINDOW-HELPER"
for tool in Xvfb xdotool xprop xwininfo; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
tavrel=$1
close_window=$2
[ -x "$tavrel" ] || fail "$tavrel is not an executable"
[ -x "$close_window" ] || fail "$close_window is not an executable"

# Xvfb picks a free display itself and names it once it accepts connections,
# so tests running side by side never race for one.
scratch=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb=$!
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
for ((i = 0; i < deadline_tenths; i++)); do
  [ -s "$scratch/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
  sleep 0.1
done
[ -s "$scratch/display" ] || fail "Xvfb named no display"
export DISPLAY=":$(head -n 1 "$scratch/display")"
export QT_QPA_PLATFORM=xcb

"$tavrel" &
pid=$!

window=
for ((i = 0; i < deadline_tenths; i++)); do
  kill -0 "$pid" 2>/dev/null || fail "tavrel ended before its window appeared"
  window=$(xdotool search --onlyvisible --name "^${caption//./\\.}\$" 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no window captioned \"$caption\" appeared"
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
for ((i = 0; i < deadline_tenths; i++)); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "tavrel did not exit after its window was closed"
status=0
wait "$pid" || status=$?
pid=
[ "$status" = 0 ] || fail "tavrel exited with status $status"
echo "tavrel showed its window and exited cleanly"
