#!/usr/bin/env bash
# Runs the window's self-test under wine on a virtual X server of its own,
# with a screen of $TAVREL_SCREEN (default 1280x1024). The server never resets,
# so a wine process connecting as another leaves is not refused. With
# $TAVREL_WINDOW_MANAGER (openbox) that window manager runs on it, as on a desktop.
#
#   window_selftest.sh COMMAND [ARGUMENT...]     (the command runs wine)
set -euo pipefail
(($# >= 1)) || { echo "usage: $0 COMMAND [ARGUMENT...]" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "window self-test: Xvfb is not installed" >&2; exit 1; }
scratch=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "${TAVREL_SCREEN:-1280x1024}x24" -nolisten tcp -noreset 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb=$!
window_manager=
cleanup() {
  if [ -n "$window_manager" ]; then
    kill "$window_manager" 2>/dev/null || true
    wait "$window_manager" 2>/dev/null || true
  fi
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
for ((i = 0; i < 300; i++)); do
  [ -s "$scratch/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb did not start: $(cat "$scratch/xvfb.log")" >&2; exit 1; }
  sleep 0.1
done
[ -s "$scratch/display" ] || { echo "Xvfb named no display" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$scratch/display")"
if [ -n "${TAVREL_WINDOW_MANAGER:-}" ]; then
  command -v "$TAVREL_WINDOW_MANAGER" >/dev/null ||
    { echo "window self-test: $TAVREL_WINDOW_MANAGER is not installed" >&2; exit 1; }
  "$TAVREL_WINDOW_MANAGER" >"$scratch/window-manager.log" 2>&1 &
  window_manager=$!
  # Ready once it has named itself on the root window.
  for ((i = 0; i < 300; i++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$window_manager" 2>/dev/null ||
      { echo "$TAVREL_WINDOW_MANAGER ended: $(cat "$scratch/window-manager.log")" >&2; exit 1; }
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
    { echo "$TAVREL_WINDOW_MANAGER did not start" >&2; exit 1; }
fi
"$@"
