#!/usr/bin/env bash
# Remakes the README's pictures of the Windows window under wine: the window
# as it starts, during a batch with a question box up, the box, and a preview
# of a TIL made from the sprites in ../shared/corpus, framed by a window manager on a virtual X server. Run after ./test.sh (which builds the windows preset and
# its wine prefix).
#
#   tests/win32/screenshot.sh [OUTPUT-FOLDER]     default: docs/
set -euo pipefail
cd "$(dirname "$0")/../.."

fail() {
  echo "screenshot: $*" >&2
  exit 1
}

build=$PWD/build/windows
if [ "${1:-}" != --inside ]; then
  source scripts/packages.sh
  ensure_packages "${WINDOWS_PACKAGES[@]}" "${SCREENSHOT_PACKAGES[@]}" x11-utils xdotool
  output=$(realpath "${1:-docs}")
  [ -f "$build/src/win32/tavrel.exe" ] || fail "build the windows preset first"
  [ -d ../shared/corpus/sprites/lilwiz_run ] || fail "../shared/corpus/sprites/lilwiz_run is missing"
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside "$output"
fi
output=$2

source scripts/wine_env.sh
wine_env_start "$build"
wait_for() {
  for ((i = 0; i < 100; i++)); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  fail "timed out waiting for: $*"
}
frame_of() {  # the window and the frame the window manager drew around it
  local window=$1 x y width height left right top bottom
  read -r x y width height < <(xwininfo -id "$window" |
    awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
         /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')
  read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g')
  echo "$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))"
}

openbox &
wm=$!
scratch=$(mktemp -d)
trap 'kill "$wm" 2>/dev/null || true; wine_env_stop; rm -rf "$scratch"' EXIT
wait_for xprop -root _NET_SUPPORTING_WM_CHECK

mkdir -p "$scratch/絵"
"$build/tests/write_fixtures" "$scratch/made" 2>/dev/null ||
  "$PWD/build/debug/tests/write_fixtures" "$scratch/made"
cp "$scratch/made/sprite.bmp" "$scratch/絵/歩く.bmp"
printf 'old' >"$scratch/絵/歩く.bmh"

# The program as tavrel.exe, with the way in for send_drop.exe.
wine "$build/src/win32/tavrel_hooked.exe" &
main_window=$!
wait_for xdotool search --onlyvisible --name '^tavrel Ver\.0\.01d$'
window=$(xdotool search --onlyvisible --name '^tavrel Ver\.0\.01d$' | head -n 1)
sleep 1
import -window root -crop "$(frame_of "$window")" +repage "$output/windows-window.png"

# A batch of large pictures that waits on the fourth one's question, half of
# it done: the band at the foot of the group box shows how far it has got.
dropped=()
for n in 1 2 3 4 5 6; do
  picture="$scratch/絵/scene$n.bmp"
  convert -size 1600x1200 "gradient:#2d3a4a-#f2c14e" -rotate $((n * 30)) -colors 256 \
    -type Palette -compress None "BMP3:$picture"
  ((n == 4)) && picture="$scratch/絵/歩く.bmp"
  dropped+=("$(winepath -w "$picture")")
done
wine "$build/src/win32/send_drop.exe" "${dropped[@]}"
wait_for xdotool search --onlyvisible --name '^情報$'
box=$(xdotool search --onlyvisible --name '^情報$' | head -n 1)
sleep 1
import -window root -crop "$(frame_of "$box")" +repage "$output/windows-question.png"
import -window root -crop "$(frame_of "$window")" +repage "$output/windows-progress.png"
kill "$main_window"
wait "$main_window" 2>/dev/null || true

# The preview: a packed TIL of the sprite frames (copied, the corpus is only
# read), paused on its third frame at the zoom it opens with.
cp -r ../shared/corpus/sprites/lilwiz_run "$scratch/lilwiz_run"
wine "$build/src/cli/tavrel-cli.exe" --til "$(winepath -w "$scratch/lilwiz_run")" >/dev/null
wine "$build/src/win32/tavrel.exe" --preview "$(winepath -w "$scratch/lilwiz_run.til")" &
title='^lilwiz_run\.til - プレビュー$'
wait_for xdotool search --onlyvisible --name "$title"
preview=$(xdotool search --onlyvisible --name "$title" | head -n 1)
sleep 1
xdotool windowactivate --sync "$preview"
for key in space Home Right Right; do xdotool key --window "$preview" "$key"; done
sleep 1
import -window root -crop "$(frame_of "$preview")" +repage "$output/windows-preview.png"
echo "wrote $output/windows-window.png, $output/windows-progress.png, $output/windows-question.png" \
  "and $output/windows-preview.png"
