#!/usr/bin/env bash
# Starts the real program as `tavrel --preview A B` on a virtual X server: it
# must show one preview window per file and no main window, keep running while
# one is open, and exit with status 0 once both are closed. Without a file,
# --preview is a usage error.
#
#   preview_smoke_test.sh TAVREL CLOSE-WINDOW-HELPER
set -euo pipefail

fail() {
  echo "preview smoke test: $*" >&2
  exit 1
}

source "$(dirname "$0")/virtual_display.sh"
start_smoke_test "$@"

status=0
"$tavrel" --preview 2>"$scratch/usage" || status=$?
[ "$status" = 2 ] || fail "--preview without a file ended with status $status instead of 2"
[ "$(cat "$scratch/usage")" = "usage: tavrel --preview FILE..." ] ||
  fail "--preview without a file said: $(cat "$scratch/usage")"

# Whatever the files hold, each gets its window: these show why they cannot be read.
printf 'not a sprite' >"$scratch/walk.til"
printf 'not a picture' >"$scratch/still.bmh"
"$tavrel" --preview "$scratch/walk.til" "$scratch/still.bmh" &
pid=$!
walk=$(wait_for_window "walk.til - プレビュー" "$pid")
still=$(wait_for_window "still.bmh - プレビュー" "$pid")
if xdotool search --onlyvisible --name '^tavrel Ver\.0\.01d$' >/dev/null 2>&1; then
  fail "the main window opened too"
fi

"$close_window" "$walk" || fail "could not send the close request"
sleep 1
kill -0 "$pid" 2>/dev/null || fail "tavrel ended while a preview was still open"
"$close_window" "$still" || fail "could not send the close request"
expect_clean_exit "$pid"
pid=
echo "tavrel --preview showed one window per file and exited after the last"
