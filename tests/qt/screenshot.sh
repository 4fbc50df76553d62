#!/usr/bin/env bash
# Remakes the README's pictures of the window: the window as it starts, and
# with its menu open, each framed by a window manager on a virtual X server.
#
#   tests/qt/screenshot.sh [TAVREL] [OUTPUT-FOLDER]
# defaults: build/release/src/qt/tavrel and docs/
set -euo pipefail
cd "$(dirname "$0")/../.."

fail() {
  echo "screenshot: $*" >&2
  exit 1
}

if [ "${1:-}" != --inside ]; then
  source scripts/packages.sh
  ensure_packages "${WINDOW_PACKAGES[@]}" "${SCREENSHOT_PACKAGES[@]}"
  tavrel=$(realpath "${1:-build/release/src/qt/tavrel}")
  output=$(realpath "${2:-docs}")
  [ -x "$tavrel" ] || fail "$tavrel is not built"
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside "$tavrel" "$output"
fi

tavrel=$2
output=$3
export QT_QPA_PLATFORM=xcb

wait_for() {
  for ((i = 0; i < 100; i++)); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  fail "timed out waiting for: $*"
}

openbox &
wm=$!
wait_for xprop -root _NET_SUPPORTING_WM_CHECK
"$tavrel" &
app=$!
trap 'kill "$app" "$wm" 2>/dev/null || true' EXIT

wait_for xdotool search --onlyvisible --name '^tavrel Ver\.0\.01d$'
window=$(xdotool search --onlyvisible --name '^tavrel Ver\.0\.01d$' | head -n 1)
sleep 1  # let the frame and the controls finish painting

# The window and the frame the window manager drew around it, in root coordinates.
read -r x y width height < <(xwininfo -id "$window" |
  awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
       /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')
read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS |
  sed 's/.*= //; s/,/ /g')
frame="$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))"
import -window root -crop "$frame" +repage "$output/window.png"

# Open "ファイル" with the mouse, as a person would, and picture the menu too.
xdotool mousemove --window "$window" 20 10 click 1
sleep 1
import -window root -crop "$frame" +repage "$output/window-menu.png"
echo "wrote $output/window.png and $output/window-menu.png ($frame)"
