# Sourced by the window's smoke tests: a virtual X server of their own, and
# what waits for the program's windows on it. Needs `fail` defined first.

deadline_tenths=300  # a sanitizer build takes a few seconds to show its window

# Starts Xvfb, with a screen of $TAVREL_SCREEN (default 1280x1024), on a
# display of its own and exports DISPLAY once the server answers. The number
# is drawn at random from a high range and drawn again when taken: every
# server that picks the lowest free number itself contends for :0 with the
# others starting and stopping beside it, and one test met a :0 that was gone
# by the time the program connected. The server never resets: by default it
# resets when its last client leaves, which the probe below is, and a program
# connecting during that reset is refused (about one start in fifteen). Sets
# `scratch`, a folder removed with the server by stop_display.
start_display() {
  for tool in Xvfb xdotool xprop xwininfo; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
  done
  scratch=$(mktemp -d)
  local attempt number
  for ((attempt = 0; attempt < 20; attempt++)); do
    number=$((1000 + RANDOM % 30000))
    Xvfb ":$number" -screen 0 "${TAVREL_SCREEN:-1280x1024}x24" -nolisten tcp -noreset 2>"$scratch/xvfb.log" &
    xvfb=$!
    for ((i = 0; i < deadline_tenths; i++)); do
      # Answering is not enough: the lock must name this server, not one
      # that held the number already.
      if xwininfo -display ":$number" -root >/dev/null 2>&1 &&
        [ "$(tr -d ' ' <"/tmp/.X$number-lock" 2>/dev/null)" = "$xvfb" ]; then
        export DISPLAY=":$number"
        export QT_QPA_PLATFORM=xcb
        return 0
      fi
      kill -0 "$xvfb" 2>/dev/null || break
      sleep 0.1
    done
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  done
  fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
}

stop_display() {
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -rf "$scratch"
}

# The id of the visible window titled exactly `caption`, once process `pid` shows it.
wait_for_window() {
  local caption=$1 pid=$2 pattern window
  pattern="^$(sed 's/[].[^$*\\]/\\&/g' <<<"$caption")\$"
  for ((i = 0; i < deadline_tenths; i++)); do
    kill -0 "$pid" 2>/dev/null || fail "tavrel ended before \"$caption\" appeared"
    window=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1 || true)
    if [ -n "$window" ]; then
      echo "$window"
      return 0
    fi
    sleep 0.1
  done
  fail "no window captioned \"$caption\" appeared"
}

# Waits for process `pid` to end; fails unless it does, with status 0.
expect_clean_exit() {
  local pid=$1 status=0
  for ((i = 0; i < deadline_tenths; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "tavrel did not exit after its last window was closed"
  wait "$pid" || status=$?
  [ "$status" = 0 ] || fail "tavrel exited with status $status"
}

# What every smoke test starts with: its two arguments checked into `tavrel`
# and `close_window`, the display up, and on exit the program (whose id the
# test puts in `pid`) stopped and the display down.
start_smoke_test() {
  (($# == 2)) || fail "usage: $0 TAVREL CLOSE-WINDOW-HELPER"
  tavrel=$1
  close_window=$2
  [ -x "$tavrel" ] || fail "$tavrel is not an executable"
  [ -x "$close_window" ] || fail "$close_window is not an executable"
  pid=
  trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; stop_display' EXIT
  start_display
}
