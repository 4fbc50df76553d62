#!/usr/bin/env bash
# Sets up what is missing, builds and runs the tests. Exits non-zero on any
# failure.
#
#   ./test.sh            everything (what CI runs)
#   ./test.sh linux      the Linux build with AddressSanitizer and
#                        UndefinedBehaviorSanitizer: the core, the command
#                        line and the Qt window; and the source layout
#   ./test.sh windows    the Windows programs, cross-built and run under wine
#   ./test.sh fuzz       the fuzz targets, built with clang, replaying their
#                        seeds and regression inputs once each
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh

parts=("$@")
((${#parts[@]} > 0)) || parts=(linux windows fuzz)
for part in "${parts[@]}"; do
  case "$part" in
    linux | windows | fuzz) ;;
    *)
      echo "usage: $0 [linux|windows|fuzz]..." >&2
      exit 2
      ;;
  esac
done

jobs=$(nproc 2>/dev/null || echo 2)

test_linux() {
  ensure_packages "${BUILD_PACKAGES[@]}" "${WINDOW_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
  # Every C++ source as the project's .clang-format lays it out.
  scripts/check_format.sh
  cmake --preset debug
  cmake --build --preset debug -j "$jobs"
  ctest --preset debug -j "$jobs"
}

# The core's suites, tavrel-cli end to end under code pages 1252 and 932, the
# real window on a virtual X server, and the same bytes as the Linux build.
test_windows() {
  ensure_packages "${BUILD_PACKAGES[@]}" "${WINDOW_PACKAGES[@]}" "${TEST_PACKAGES[@]}" \
    "${WINDOWS_PACKAGES[@]}"
  # The Linux programs the Windows outputs are compared with.
  cmake --preset debug
  cmake --build --preset debug -j "$jobs" --target tavrel-cli write_fixtures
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
}

test_fuzz() {
  ensure_packages "${BUILD_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
  cmake --preset fuzz
  cmake --build --preset fuzz -j "$jobs"
  ctest --preset fuzz
}

for part in "${parts[@]}"; do
  "test_$part"
done
