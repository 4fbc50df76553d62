#!/usr/bin/env bash
# Times tavrel-cli on whole files beside cp of the same bytes, with hyperfine,
# and reports peak memory with GNU time. Builds the release first.
#   bench/programs.sh [WORK_DIR]      (default: build/bench-programs, ~1.5 GB)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" hyperfine time

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tavrel-cli make_bench_images >/dev/null
cli=$PWD/build/release/src/cli/tavrel-cli
work=$(realpath -m "${1:-build/bench-programs}")
rm -rf "$work"
mkdir -p "$work"
build/release/bench/make_bench_images "$work/in"

cd "$work"
# hyperfine's tables go to a file first: opening /dev/stdout for the export
# would truncate a log that stdout is redirected to.
bench() {
  hyperfine --warmup 1 --runs 5 --style basic --export-markdown table.md "$@" >/dev/null
  cat table.md
  echo
}

echo "## 64 MiB BMP"
cp in/big.bmp big.bmp
# cp copies inside the kernel (copy_file_range) without the bytes ever
# reaching a program; dd reads them into memory and writes them out, the
# least any program that looks at the bytes must do.
bench -n "tavrel-cli big.bmp (BMP -> BMH)" -p 'rm -f big.bmh' "$cli big.bmp" \
  -n "cp of the same bytes" -p 'rm -f copy.bmp' 'cp big.bmp copy.bmp' \
  -n "dd of the same bytes through memory" -p 'rm -f copy.bmp' 'dd if=big.bmp of=copy.bmp bs=1M status=none'
"$cli" -y big.bmp >/dev/null
mkdir -p back && cp big.bmh back/
bench -n "tavrel-cli big.bmh (BMH -> BMP)" -p 'rm -f back/big.bmp' \
  "$cli back/big.bmh" -n "cp of the same bytes" -p 'rm -f copy.bmp' 'cp big.bmp copy.bmp' \
  -n "dd of the same bytes through memory" -p 'rm -f copy.bmp' 'dd if=big.bmp of=copy.bmp bs=1M status=none'

echo "## 5,000 BMPs of 32x32"
cp -r in/small small
# -j 1 is one path at a time; -j 2 two side by side, on the machine's two cores.
bench -n "tavrel-cli -j 1 small/*.bmp (BMP -> BMH)" -p 'rm -f small/*.bmh' \
  "$cli -j 1 small/*.bmp" -n "tavrel-cli -j 2 small/*.bmp" -p 'rm -f small/*.bmh' \
  "$cli -j 2 small/*.bmp" -n "cp -r of the folder" -p 'rm -rf copy' 'cp -r in/small copy'
mkdir -p smallback && "$cli" -y small/*.bmp >/dev/null && mv small/*.bmh smallback/
bench -n "tavrel-cli -j 1 smallback/*.bmh (BMH -> BMP)" -p 'rm -f smallback/*.bmp' \
  "$cli -j 1 smallback/*.bmh" -n "tavrel-cli -j 2 smallback/*.bmh" -p 'rm -f smallback/*.bmp' \
  "$cli -j 2 smallback/*.bmh" -n "cp -r of the folder" -p 'rm -rf copy' 'cp -r in/small copy'

for folder in frames255 frames64; do
  echo "## $folder"
  cp -r "in/$folder" "$folder"
  bench -n "tavrel-cli --til $folder (frames -> TIL)" -p "rm -f $folder.til" \
    "$cli --til $folder" -n "cp -r of the folder" -p 'rm -rf copy' "cp -r in/$folder copy"
  mkdir -p tilback && "$cli" -y --til "$folder" >/dev/null && cp "$folder.til" tilback/
  bench -n "tavrel-cli $folder.til (TIL -> frames)" -p "rm -rf tilback/$folder" \
    "$cli tilback/$folder.til" -n "cp -r of the folder" -p 'rm -rf copy' "cp -r in/$folder copy"
done

echo "## Peak memory (maximum resident set size, KB)"
rm -f big.bmh back/big.bmp
echo "Input and output sizes: big.bmp $(stat -c %s big.bmp) bytes, big.bmh $(stat -c %s back/big.bmh 2>/dev/null || stat -c %s big.bmh 2>/dev/null || echo '?') bytes"
for command in "$cli big.bmp" "$cli back/big.bmh" "$cli -y --til frames255" "$cli -y --til frames64" \
  "$cli -y tilback/frames255.til" "$cli -y tilback/frames64.til"; do
  peak=$(/usr/bin/time -v $command 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ {print $2}')
  echo "- \`${command#$cli }\`: $peak"
done
