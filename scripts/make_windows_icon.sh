#!/usr/bin/env bash
# Remakes src/win32/tavrel.ico, the Windows program's icon, from the desktop
# icon packaging/tavrel.svg: the sizes Windows asks for, each drawn from the
# vector picture rather than scaled from another size. Needs rsvg-convert
# (librsvg2-bin) and ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
sizes=(16 20 24 32 40 48 64 256)
pictures=()
for size in "${sizes[@]}"; do
  rsvg-convert -w "$size" -h "$size" packaging/tavrel.svg -o "$scratch/$size.png"
  pictures+=("$scratch/$size.png")
done
convert "${pictures[@]}" src/win32/tavrel.ico
echo "wrote src/win32/tavrel.ico (${sizes[*]} pixels)"
