# Sourced by the drag-and-drop tests: drags paths from tests/qt/drag_source
# onto a window through the X server, as a person drags them from a file
# manager. Needs `fail` and virtual_display.sh's functions first, and sets
# and reads `drag_source` and `close_window` (the programs), `scratch`,
# `window` (the target's X window), `dropped`, `expected` and `walk` (the
# inputs), `dragger` (the source's process, while it
# runs) and `source_window`; reads `pid` (the window's program) and sets
# `box` (the box that ends a batch).

source_caption='drag source'
box_caption='tavrel'
settle_seconds=1 # for a box that would follow the one answered
source_place=(100 100)
drag_steps=20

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

# A 256-colour palette BMP as paint programs write it: PATH, then the two
# colours of its gradient.
make_picture() {
  convert -size 48x40 "gradient:$2-$3" -colors 256 -type Palette -compress None "BMP3:$1"
}

# The files the tests drag, in $scratch/dropped, and beside a copy of them in
# $scratch/expected what tavrel-cli (CLI) makes of them: two BMP files (a
# name with a space, a Japanese name) and a frame folder ($walk).
make_drop_inputs() {
  local cli=$1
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
}

# Each output beside its source, the same as tavrel-cli's of the same input.
expect_outputs() {
  local output
  for output in "$@"; do
    [ -f "$dropped/$output" ] || fail "no $output beside its source"
    cmp -s "$dropped/$output" "$expected/$output" || fail "$output differs from tavrel-cli's"
  done
}

expect_no_other_files() {
  diff <(cd "$dropped" && find . | sort) <(cd "$expected" && find . | sort) >&2 ||
    fail "the drops left other files than tavrel-cli's (< the window's, > tavrel-cli's)"
}

# Sets `box` to the box that ends a batch, once it shows, and fails unless
# it belongs to the window.
find_batch_box() {
  local owner
  box=$(wait_for_window "$box_caption" "$pid")
  owner=$(xprop -id "$box" WM_TRANSIENT_FOR)
  [ "$owner" = "WM_TRANSIENT_FOR(WINDOW): window id # $(printf '0x%x' "$window")" ] ||
    fail "the box does not belong to the window: $owner"
}

# Answers `box` with Return as a person would, and fails when it stays up
# or another box of its title follows it.
dismiss_batch_box() {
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

# What each test drags onto its window: two BMP files in BMH mode, then a
# frame folder in TIL mode, each batch's end box answered, and nothing made
# but their outputs. The window's own steps, `answer_finished_box` and
# `choose_til_mode`, come from the test.
drag_both_batches() {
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

  expect_no_other_files
}
