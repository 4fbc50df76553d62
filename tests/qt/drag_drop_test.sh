#!/usr/bin/env bash
# Drags files and a folder onto the real window from another program, as a
# person drags them from a file manager: on a virtual X server with openbox
# managing the windows, xdotool presses the mouse on the drag source, moves
# it over the window in steps and releases it there, so the drag-and-drop
# messages pass between the two programs through the server. Two BMP files
# (a name with a space, a Japanese name) are dropped in BMH mode, then a
# frame folder in TIL mode. The source must be told "copy"; each output must
# be byte for byte what tavrel-cli makes of the same input, and nothing else
# may appear; each batch must end with its box over the window, which is
# then answered. Closing the window must end the program with status 0.
#
#   drag_drop_test.sh TAVREL CLOSE-WINDOW-HELPER DRAG-SOURCE TAVREL-CLI
set -euo pipefail

caption='tavrel Ver.0.01d'
box_caption='tavrel'
settle_seconds=1  # for a box that would follow the one answered
source_caption='drag source'
source_place=(100 100)
drag_steps=20
# Where the window's controls stand (app/window_layout.h, app/option_controls.h):
# the height of the client area under the menu bar, and a point on the TIL
# button within it.
client_height=193
til_button=(40 72)

fail() {
  echo "drag and drop test: $*" >&2
  exit 1
}

source "$(dirname "$0")/virtual_display.sh"

(($# == 4)) || fail "usage: $0 TAVREL CLOSE-WINDOW-HELPER DRAG-SOURCE TAVREL-CLI"
tavrel=$1 close_window=$2 drag_source=$3 cli=$4
for program in "$@"; do
  [ -x "$program" ] || fail "$program is not an executable"
done
for tool in openbox convert cmp; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done

pid= dragger= window_manager=
cleanup() {
  local process
  for process in $pid $dragger $window_manager; do
    kill "$process" 2>/dev/null || true
    wait "$process" 2>/dev/null || true
  done
  stop_display
}
trap cleanup EXIT

# Ready once it has named itself on the root window.
start_window_manager() {
  openbox >"$scratch/openbox.log" 2>&1 &
  window_manager=$!
  for ((i = 0; i < deadline_tenths; i++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "$window_manager" 2>/dev/null || fail "openbox ended: $(cat "$scratch/openbox.log")"
    sleep 0.1
  done
  fail "openbox did not start"
}

# A 256-colour palette BMP as paint programs write it: PATH, then the two
# colours of its gradient.
make_picture() {
  convert -size 48x40 "gradient:$2-$3" -colors 256 -type Palette -compress None "BMP3:$1"
}

# Left, top, width and height of a window on the screen.
geometry_of() {
  xwininfo -id "$1" |
    awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
         /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}

# Presses the mouse in the middle of window FROM, moves it in steps to the
# middle of window TO, and releases it there once the target has had time to
# answer the last step.
drag_between() {
  local fx fy fw fh tx ty tw th step
  read -r fx fy fw fh < <(geometry_of "$1")
  read -r tx ty tw th < <(geometry_of "$2")
  fx=$((fx + fw / 2)) fy=$((fy + fh / 2)) tx=$((tx + tw / 2)) ty=$((ty + th / 2))
  xdotool mousemove "$fx" "$fy"
  sleep 0.2
  xdotool mousedown 1
  for ((step = 1; step <= drag_steps; step++)); do
    sleep 0.05
    xdotool mousemove "$((fx + (tx - fx) * step / drag_steps))" \
      "$((fy + (ty - fy) * step / drag_steps))"
  done
  sleep 0.5
  xdotool mouseup 1
}

# Drags PATH... from a new drag source onto the window. The source must have
# offered one percent-encoded file URL per path, and the window must have
# taken them as a copy. The source stays up until close_drag_source.
drag_onto_window() {
  "$drag_source" "$@" >"$scratch/drag.out" 2>"$scratch/drag.err" &
  dragger=$!
  local from offered answer
  from=$(wait_for_window "$source_caption" "$dragger")
  xdotool windowmove --sync "$from" "${source_place[@]}"
  drag_between "$from" "$window"
  for ((i = 0; i < deadline_tenths; i++)); do
    (($(wc -l <"$scratch/drag.out") > $#)) && break
    sleep 0.1
  done
  offered=$(head -n "$#" "$scratch/drag.out" | tr -d '\r')
  answer=$(tail -n +"$(($# + 1))" "$scratch/drag.out")
  (($(grep -c '^file:///' <<<"$offered") == $#)) || fail "the source offered: $offered"
  if LC_ALL=C grep -q '[^!-~]' <<<"$offered"; then
    fail "the source offered URLs that are not percent-encoded: $offered"
  fi
  [ -n "$answer" ] || fail "the drag did not end when the mouse was released"
  [ "$answer" = copy ] || fail "the window answered the drop with \"$answer\", not a copy"
  source_window=$from
}

close_drag_source() {
  "$close_window" "$source_window" || fail "could not close the drag source"
  local status=0
  for ((i = 0; i < deadline_tenths; i++)); do
    kill -0 "$dragger" 2>/dev/null || break
    sleep 0.1
  done
  wait "$dragger" || status=$?
  dragger=
  ((status == 0)) || fail "the drag source exited with status $status: $(cat "$scratch/drag.err")"
}

# The batch's one box, which ends it: a box titled "tavrel" over the window,
# gone once Return answers it, and no other after it. Qt's boxes offer their
# text to no other program on X, so the text itself is not read here; a
# refusal would be a box of the same title coming before the last one.
answer_finished_box() {
  local box owner
  box=$(wait_for_window "$box_caption" "$pid")
  owner=$(xprop -id "$box" WM_TRANSIENT_FOR)
  [ "$owner" = "WM_TRANSIENT_FOR(WINDOW): window id # $(printf '0x%x' "$window")" ] ||
    fail "the box does not belong to the window: $owner"
  xdotool windowactivate --sync "$box"
  xdotool key --clearmodifiers Return
  for ((i = 0; i < deadline_tenths; i++)); do
    xwininfo -id "$box" 2>/dev/null | grep -q IsViewable || break
    sleep 0.1
  done
  xwininfo -id "$box" 2>/dev/null | grep -q IsViewable && fail "the box stayed up after Return"
  sleep "$settle_seconds"
  if xdotool search --onlyvisible --name "^$box_caption\$" >/dev/null 2>&1; then
    fail "another box followed the batch's box"
  fi
}

choose_til_mode() {
  local x y width height
  read -r x y width height < <(geometry_of "$window")
  xdotool mousemove --window "$window" "${til_button[0]}" \
    "$((height - client_height + til_button[1]))" click 1
}

# Each output beside its source, the same as tavrel-cli's of the same input.
expect_outputs() {
  local output
  for output in "$@"; do
    [ -f "$dropped/$output" ] || fail "no $output beside its source"
    cmp -s "$dropped/$output" "$expected/$output" || fail "$output differs from tavrel-cli's"
  done
}

start_display
start_window_manager

dropped=$scratch/dropped
expected=$scratch/expected
walk='歩く 左'
mkdir -p "$dropped/$walk"
make_picture "$dropped/a picture.bmp" '#203040' '#f0c040'
make_picture "$dropped/夕焼け.bmp" '#402010' '#40c0f0'
make_picture "$dropped/$walk/00.bmp" '#000000' '#80ff80'
# The next frame upside down, so that the two share their palette.
convert "$dropped/$walk/00.bmp" -flip -type Palette -compress None "BMP3:$dropped/$walk/01.bmp"
cp -r "$dropped" "$expected"
"$cli" -q "$expected/a picture.bmp" "$expected/夕焼け.bmp"
"$cli" -q --til "$expected/$walk"

"$tavrel" &
pid=$!
window=$(wait_for_window "$caption" "$pid")

drag_onto_window "$dropped/a picture.bmp" "$dropped/夕焼け.bmp"
answer_finished_box
close_drag_source
expect_outputs 'a picture.bmh' '夕焼け.bmh'
echo "two BMP files dragged in BMH mode made their BMH files"

choose_til_mode
drag_onto_window "$dropped/$walk"
answer_finished_box
close_drag_source
expect_outputs "$walk.til"
echo "a frame folder dragged in TIL mode made its TIL file"

diff <(cd "$dropped" && find . | sort) <(cd "$expected" && find . | sort) >&2 ||
  fail "the drops left other files than tavrel-cli's (< the window's, > tavrel-cli's)"

"$close_window" "$window" || fail "could not send the close request"
expect_clean_exit "$pid"
pid=
echo "tavrel took the dragged files, told the end of each batch and exited cleanly"
