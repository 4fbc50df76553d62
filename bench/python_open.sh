#!/usr/bin/env bash
# Times opening the 64 MiB BMH into numpy with the Python package beside
# tavrel-cli turning the same file into a BMP, with hyperfine. Builds the
# release first.
#   bench/python_open.sh [WORK_DIR]      (default: build/bench-python, ~1.5 GB)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" hyperfine python3-numpy

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tavrel-cli make_bench_images _tavrel >/dev/null
cli=$PWD/build/release/src/cli/tavrel-cli
export PYTHONPATH=$PWD/build/release/python
work=$(realpath -m "${1:-build/bench-python}")
rm -rf "$work"
mkdir -p "$work"
build/release/bench/make_bench_images "$work/in"

cd "$work"
"$cli" -y -q in/big.bmp
mv in/big.bmh big.bmh
rm -rf in
# The interpreter's start and numpy's import, timed alone, are part of the
# whole program's time; the in-process figure leaves them out.
open_bmh='import tavrel, numpy
picture = tavrel.open("big.bmh")
width, height = picture.size
pixels = numpy.frombuffer(picture.frames[0], numpy.uint8).reshape(height, width)'
hyperfine --warmup 1 --runs 10 --style basic --export-markdown table.md \
  -n "tavrel-cli big.bmh (BMH -> BMP)" -p 'rm -f big.bmp' "$cli -q big.bmh" \
  -n "python3: tavrel.open(\"big.bmh\") into numpy" "/usr/bin/python3 -c '$open_bmh'" \
  -n "python3: import tavrel, numpy alone" "/usr/bin/python3 -c 'import tavrel, numpy'" >/dev/null
cat table.md
echo
# Inside one interpreter, opening into numpy and tavrel-cli's run taken in
# turn, so that both meet the same moments of a busy machine.
CLI="$cli" /usr/bin/python3 - <<'PY'
import os, statistics, subprocess, time
import numpy, tavrel
def open_into_numpy():
    start = time.perf_counter()
    picture = tavrel.open("big.bmh")
    width, height = picture.size
    numpy.frombuffer(picture.frames[0], numpy.uint8).reshape(height, width)
    return time.perf_counter() - start
def cli_to_bmp():
    if os.path.exists("big.bmp"):
        os.remove("big.bmp")
    start = time.perf_counter()
    subprocess.run([os.environ["CLI"], "-q", "big.bmh"], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start
opened, converted = [], []
for _ in range(20):
    opened.append(open_into_numpy())
    converted.append(cli_to_bmp())
python_ms = statistics.median(opened) * 1000
cli_ms = statistics.median(converted) * 1000
print(f"in-process tavrel.open into numpy: median {python_ms:.0f} ms; tavrel-cli big.bmh, "
      f"in turn with it: median {cli_ms:.0f} ms; {python_ms / cli_ms:.2f}x over 20 runs each")
PY
