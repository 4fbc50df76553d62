#!/bin/sh
# Runs the race of ../shared/perf (HuffEncode and HuffDecode against Huff0,
# side by side in one process) on this checkout's release build.
#
# The race looks for the codec's header at src/core/hf_block.h, and for the
# core as one library, libtavrel_core.a, that a CMake target of that name
# makes: the layout from before the core was cut into layers. This gives it a
# view of the checkout as it expects one, under the build folder: src/core
# holds a header that includes the codec's own, beside links to the layers'
# folders, and the view's build has a target tavrel_core that brings the
# release build's base and formats layers up to date and joins them into one
# archive. Nothing of the race is copied or changed.
#
#   bench/race.sh [BUILD_DIR]    (default build/release; RACE=path/to/race for another race)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
race=${RACE:-$root/../shared/perf/race}
build=${1:-build/release}
case $build in /*) ;; *) build=$root/$build ;; esac

if [ ! -x "$race" ]; then
  echo "race.sh: no race at $race" >&2
  exit 1
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  (cd "$root" && cmake --preset release)
fi

view=$build/race-view
rm -rf "$view/src" "$view/CMakeLists.txt" "$view/join.sh"
mkdir -p "$view/src/core"
for layer in base formats; do
  ln -s "$root/src/core/$layer" "$view/src/core/$layer"
done
printf '#include "formats/hf_block.h"\n' >"$view/src/core/hf_block.h"

cat >"$view/join.sh" <<EOF
#!/bin/sh
set -eu
cmake --build "$build" --target tavrel_formats -j2
rm -f "$view/build/libtavrel_core.a"
printf 'CREATE %s\nADDLIB %s\nADDLIB %s\nSAVE\nEND\n' "$view/build/libtavrel_core.a" \\
  "$build/src/core/libtavrel_formats.a" "$build/src/core/libtavrel_base.a" | ar -M
EOF
cat >"$view/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.20)
project(tavrel_race_view NONE)
add_custom_target(tavrel_core COMMAND sh ${CMAKE_SOURCE_DIR}/join.sh VERBATIM)
EOF
cmake -S "$view" -B "$view/build" -DCMAKE_BUILD_TYPE=Release >/dev/null

cd "$view"
exec "$race" "$view/build"
