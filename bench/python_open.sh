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
/usr/bin/python3 - <<'PY'
import statistics, timeit
import numpy, tavrel
def open_into_numpy():
    picture = tavrel.open("big.bmh")
    width, height = picture.size
    return numpy.frombuffer(picture.frames[0], numpy.uint8).reshape(height, width)
times = timeit.repeat(open_into_numpy, number=1, repeat=10)
print(f"in-process tavrel.open into numpy: median {statistics.median(times) * 1000:.0f} ms, "
      f"min {min(times) * 1000:.0f} ms over {len(times)} runs")
PY
