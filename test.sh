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
#   ./test.sh package    the .deb installed with apt-get, the desktop's view
#                        of the two formats checked, then removed (as root)
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh

parts=("$@")
((${#parts[@]} > 0)) || parts=(linux windows fuzz package)
for part in "${parts[@]}"; do
  case "$part" in
    linux | windows | fuzz | package) ;;
    *)
      echo "usage: $0 [linux|windows|fuzz|package]..." >&2
      exit 2
      ;;
  esac
done

jobs=$(nproc 2>/dev/null || echo 2)

test_linux() {
  ensure_packages "${BUILD_PACKAGES[@]}" "${WINDOW_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
  # Every C++ source as the project's .clang-format lays it out.
  scripts/check_format.sh
  # Every include names its folder and none runs upward through the layers.
  scripts/check_includes.py
  cmake --preset debug
  cmake --build --preset debug -j "$jobs"
  ctest --preset debug -j "$jobs"
}

# The core's suites, tavrel-cli end to end under code pages 1252 and 932, the
# real window on a virtual X server, the same bytes as the Linux build, and
# the installer.
test_windows() {
  ensure_packages "${BUILD_PACKAGES[@]}" "${WINDOW_PACKAGES[@]}" "${TEST_PACKAGES[@]}" \
    "${WINDOWS_PACKAGES[@]}" "${INSTALLER_PACKAGES[@]}"
  # The Linux programs the Windows outputs are compared with, and those that
  # drag files onto the Windows window and close it from outside wine.
  cmake --preset debug
  cmake --build --preset debug -j "$jobs" --target tavrel-cli write_fixtures drag_source \
    x11_close_window
  cmake --preset windows
  cmake --build --preset windows -j "$jobs"
  mkdir -p build/windows/locale
  localedef -i ja_JP -f UTF-8 build/windows/locale/ja_JP.UTF-8
  source scripts/wine_env.sh
  wine_env_start "$PWD/build/windows"
  local restarts=build/windows/wine-restarts.log status=0
  rm -f "$restarts"
  ctest --preset windows -j "$jobs" || status=$?
  if [ -s "$restarts" ]; then
    echo "Wine ended these test programs before they printed anything; each ran once more:"
    cat "$restarts"
  fi
  ((status == 0)) || return "$status"
  # The installer, and the zip beside it, installed and removed for one user.
  (cd build/windows && rm -f tavrel-*-win64.exe && cpack)
  local installers=(build/windows/tavrel-*-win64.exe)
  tests/windows_installer_test.sh "${installers[0]}"
  wine_env_stop
  for exe in build/windows/src/win32/tavrel.exe build/windows/src/cli/tavrel-cli.exe \
    build/windows/src/lib/tavrel.dll; do
    scripts/check_windows_imports.sh "$exe"
  done
}

test_fuzz() {
  ensure_packages "${BUILD_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
  cmake --preset fuzz
  cmake --build --preset fuzz -j "$jobs"
  ctest --preset fuzz
}

# The release package installed on this system and removed again.
test_package() {
  ensure_packages "${DESKTOP_TEST_PACKAGES[@]}"
  ./package.sh
  local debs=(build/package/tavrel_*.deb)
  tests/package_install_test.sh "${debs[-1]}"
}

for part in "${parts[@]}"; do
  "test_$part"
done
