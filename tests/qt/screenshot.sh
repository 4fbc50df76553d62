#!/usr/bin/env bash
# Remakes the README's pictures of the window: the window as it starts, with
# its menu open, during a batch, and a preview of a sprite animation at 4x,
# each framed by a window manager on a virtual X server. The animation is made with the
# tavrel-cli built beside TAVREL from a copy of ../shared/corpus/sprites/lilwiz_run.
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
cli=$(dirname "$tavrel")/../cli/tavrel-cli
sprites=../shared/corpus/sprites/lilwiz_run
[ -x "$cli" ] || fail "$cli is not built"
[ -d "$sprites" ] || fail "$sprites is missing"
export QT_QPA_PLATFORM=xcb

wait_for() {
  for ((i = 0; i < 100; i++)); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  fail "timed out waiting for: $*"
}

# The first visible window whose title matches the pattern, once it shows.
find_window() {
  wait_for xdotool search --onlyvisible --name "$1"
  xdotool search --onlyvisible --name "$1" | head -n 1
}

# Left, top, right and bottom of a window in root coordinates.
edges_of() {
  xwininfo -id "$1" |
    awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
         /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, x + w, y + h}'
}

# The window and the frame the window manager drew around it, grown to take
# in the pop-ups (an open menu) the program shows over it, as a crop geometry.
frame_of() {
  local x0 y0 x1 y1 left right top bottom popup a b c d
  read -r x0 y0 x1 y1 < <(edges_of "$1")
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS |
    sed 's/.*= //; s/,/ /g')
  x0=$((x0 - left)) y0=$((y0 - top)) x1=$((x1 + right)) y1=$((y1 + bottom))
  for popup in $(xdotool search --onlyvisible --class tavrel); do
    xwininfo -id "$popup" | grep -q 'Override Redirect State: yes' || continue
    read -r a b c d < <(edges_of "$popup")
    x0=$((a < x0 ? a : x0)) y0=$((b < y0 ? b : y0)) x1=$((c > x1 ? c : x1)) y1=$((d > y1 ? d : y1))
  done
  echo "$((x1 - x0))x$((y1 - y0))+$x0+$y0"
}

scratch=$(mktemp -d)
openbox &
wm=$!
app=
trap 'kill $app "$wm" 2>/dev/null || true; rm -rf "$scratch"' EXIT
wait_for xprop -root _NET_SUPPORTING_WM_CHECK
"$tavrel" &
app=$!

window=$(find_window '^tavrel Ver\.0\.01d$')
sleep 1  # let the frame and the controls finish painting
frame=$(frame_of "$window")
import -window root -crop "$frame" +repage "$output/window.png"

# Open "ファイル" with the mouse, as a person would, and picture the menu too.
xdotool mousemove --window "$window" 20 10 click 1
sleep 1
frame=$(frame_of "$window")
import -window root -crop "$frame" +repage "$output/window-menu.png"
echo "wrote $output/window.png and $output/window-menu.png ($frame)"
xdotool key Escape

# A batch of six large pictures chosen with File > Open, typed as a person
# may type them; the fourth one's BMH exists, so the batch waits on its
# question with half of it done: the band at the foot of the group box shows
# how far it has got. The question is moved aside for the picture.
mkdir "$scratch/batch"
for n in 1 2 3 4 5 6; do
  convert -size 1600x1200 "gradient:#2d3a4a-#f2c14e" -rotate $((n * 30)) -colors 256 \
    -type Palette -compress None "BMP3:$scratch/batch/scene$n.bmp"
done
printf 'old' >"$scratch/batch/scene4.bmh"
xdotool windowactivate --sync "$window" key ctrl+o
wait_for xdotool search --onlyvisible --name '^(開く|Open)$'
sleep 1
xdotool type --delay 10 "$scratch/batch/"
xdotool key Return
sleep 1
xdotool type --delay 10 '"scene1.bmp" "scene2.bmp" "scene3.bmp" "scene4.bmp" "scene5.bmp" "scene6.bmp"'
xdotool key Return
box=$(find_window '^情報$')
xdotool windowmove "$box" 20 20
sleep 1
frame=$(frame_of "$window")
import -window root -crop "$frame" +repage "$output/window-progress.png"
echo "wrote $output/window-progress.png ($frame)"
kill "$app"
wait "$app" 2>/dev/null || true

# A packed TIL of the walk, made from a copy of its frames; the preview opens
# it at 4x and plays it. Home and two steps to the right pause it on its third frame.
cp -r "$sprites" "$scratch/"
"$cli" --til -q -y "$scratch/lilwiz_run" >/dev/null
"$tavrel" --preview "$scratch/lilwiz_run.til" &
app=$!
window=$(find_window '^lilwiz_run\.til - ')
sleep 1
xdotool windowactivate --sync "$window" key Home Right Right
sleep 1
frame=$(frame_of "$window")
import -window root -crop "$frame" +repage "$output/preview.png"
echo "wrote $output/preview.png ($frame)"
