#!/usr/bin/env bash
# Sets up what is missing, builds the release and starts the window, tavrel.
# Without a display it builds the same and says how to use tavrel-cli instead.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${WINDOW_PACKAGES[@]}"

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target tavrel tavrel-cli

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'MESSAGE'
No display: neither DISPLAY nor WAYLAND_DISPLAY is set, so the window cannot open.
Run ./run.sh from a desktop session (or with ssh -X), or convert from the shell with the
command line, which runs the same batch as a drop on the window:

  build/release/src/cli/tavrel-cli pic.bmp              # pic.bmp -> pic.bmh
  build/release/src/cli/tavrel-cli --til walk           # the frame folder walk -> walk.til
  build/release/src/cli/tavrel-cli pic.bmh walk.til     # back to BMP and to frames
  build/release/src/cli/tavrel-cli --help
MESSAGE
  exit 1
fi

exec build/release/src/qt/tavrel
