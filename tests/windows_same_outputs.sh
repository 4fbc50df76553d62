#!/usr/bin/env bash
# The Linux and the Windows tavrel-cli turn the same inputs into the same
# bytes: BMP to BMH and back, a frame folder to TIL (packed, raw, fixed-frame)
# and back. Inputs are made by the Linux build's fixture writer, plus the
# external sprites where ../shared/corpus is present.
#
#   windows_same_outputs.sh LINUX-CLI FIXTURE-WRITER WINE WINDOWS-CLI CORPUS-DIR
set -euo pipefail
(($# == 5)) || { echo "usage: $0 LINUX-CLI FIXTURE-WRITER WINE WINDOWS-CLI CORPUS-DIR" >&2; exit 1; }
linux_cli=$1 writer=$2 wine=$3 windows_cli=$4 corpus=$5
for tool in "$linux_cli" "$writer" "$windows_cli"; do
  [ -e "$tool" ] || { echo "missing $tool (build the debug preset first)" >&2; exit 1; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$writer" "$scratch/inputs"
if [ -d "$corpus/sprites" ]; then
  find "$corpus/sprites" -maxdepth 2 -name '*.bmp' -size -2M | head -n 20 | while read -r f; do
    cp "$f" "$scratch/inputs/corpus-$(basename "$f")"
  done
else
  echo "note: $corpus/sprites is absent; comparing the made inputs only"
fi
cp -r "$scratch/inputs" "$scratch/linux"
cp -r "$scratch/inputs" "$scratch/windows"

run_both() {  # ARGS... with @ standing for the side's folder
  local side cli
  for side in linux windows; do
    local args=()
    for a in "$@"; do args+=("${a//@/$scratch/$side}"); done
    if [ "$side" = linux ]; then
      "$linux_cli" -y "${args[@]}" >/dev/null 2>&1 || true
    else
      local winargs=()
      for a in "${args[@]}"; do
        case "$a" in /*) winargs+=("$(winepath -w "$a")") ;; *) winargs+=("$a") ;; esac
      done
      "$wine" "$windows_cli" -y "${winargs[@]}" >/dev/null 2>&1 || true
    fi
  done
}

shopt -s nullglob
bmps=("$scratch/inputs"/*.bmp)
((${#bmps[@]} > 0)) || { echo "no inputs were made" >&2; exit 1; }
names=()
for f in "${bmps[@]}"; do names+=("@/$(basename "$f")"); done
run_both "${names[@]}"
bmhs=()
for f in "$scratch/linux"/*.bmh; do
  mv "$f" "${f%.bmh}-back.bmh"
  mv "$scratch/windows/$(basename "$f")" "$scratch/windows/$(basename "${f%.bmh}")-back.bmh"
  bmhs+=("@/$(basename "${f%.bmh}")-back.bmh")
done
((${#bmhs[@]} > 0)) || { echo "no BMH file was written" >&2; exit 1; }
run_both "${bmhs[@]}"
run_both --til @/walk
mv "$scratch/linux/walk.til" "$scratch/linux/walk-packed.til"
mv "$scratch/windows/walk.til" "$scratch/windows/walk-packed.til"
run_both --til --no-compress @/walk
run_both --til --fixed @/fixed
run_both @/walk-packed.til

if diff -r "$scratch/linux" "$scratch/windows"; then
  count=$(find "$scratch/linux" -type f | wc -l)
  echo "the Linux and the Windows tavrel-cli wrote the same $count files"
else
  echo "the Linux and the Windows tavrel-cli wrote different files" >&2
  exit 1
fi
