#!/usr/bin/env bash
# Sets up what is missing, builds the release and starts tavrel.
# Until the window lands this starts tavrel-cli with the arguments given.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}"

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
exec build/release/src/cli/tavrel-cli "$@"
