#!/usr/bin/env bash
# Sets up what is missing, builds the two programs as a release and makes
# build/package/tavrel_<version>_<arch>.deb, which installs with
# `apt-get install ./build/package/tavrel_*.deb`.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${WINDOW_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset package >/dev/null
cmake --build --preset package -j "$jobs"
desktop-file-validate packaging/tavrel.desktop packaging/tavrel-preview.desktop
(cd build/package && cpack)
ls build/package/tavrel_*.deb
