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
source "$(dirname "$0")/drag_files.sh"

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

# The batch's one box, which ends it: a box titled "tavrel" over the window,
# gone once Return answers it, and no other after it. Qt's boxes offer their
# text to no other program on X, so the text itself is not read here; a
# refusal would be a box of the same title coming before the last one.
answer_finished_box() {
  find_batch_box
  dismiss_batch_box
}

choose_til_mode() {
  local x y width height
  read -r x y width height < <(geometry_of "$window")
  xdotool mousemove --window "$window" "${til_button[0]}" \
    "$((height - client_height + til_button[1]))" click 1
}

start_display
start_window_manager
make_drop_inputs "$cli"

"$tavrel" &
pid=$!
window=$(wait_for_window "$caption" "$pid")

drag_both_batches

"$close_window" "$window" || fail "could not send the close request"
expect_clean_exit "$pid"
pid=
echo "tavrel took the dragged files, told the end of each batch and exited cleanly"
