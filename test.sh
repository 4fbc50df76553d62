#!/usr/bin/env bash
# Sets up what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${WINDOW_PACKAGES[@]}" "${TEST_PACKAGES[@]}" \
  "${FUZZ_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}"

jobs=$(nproc 2>/dev/null || echo 2)
# Every C++ source as the project's .clang-format lays it out.
scripts/check_format.sh

cmake --preset debug
cmake --build --preset debug -j "$jobs"
ctest --preset debug -j "$jobs"

# The Windows programs, cross-built and run under wine: the core's suites,
# tavrel-cli end to end under code pages 1252 and 932, the real window on a
# virtual X server, and the same bytes as the Linux build above.
cmake --preset windows
cmake --build --preset windows -j "$jobs"
mkdir -p build/windows/locale
localedef -i ja_JP -f UTF-8 build/windows/locale/ja_JP.UTF-8
source scripts/wine_env.sh
wine_env_start "$PWD/build/windows"
ctest --preset windows -j "$jobs"
wine_env_stop
for exe in build/windows/src/win32/tavrel.exe build/windows/src/cli/tavrel-cli.exe; do
  scripts/check_windows_imports.sh "$exe"
done

# The fuzz targets, built with clang, replay their seed corpus once each.
cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs"
ctest --preset fuzz
