#!/usr/bin/env bash
# The C examples give tavrel-cli's bytes: bmp_to_bmh packs a BMP file as
# tavrel-cli does, and til_to_frames writes a TIL file's frames as the frame
# files tavrel-cli makes of it.
#
#   tests/c_examples_test.sh TAVREL_CLI BMP_TO_BMH TIL_TO_FRAMES
set -euo pipefail
cli=$(realpath "$1")
bmp_to_bmh=$(realpath "$2")
til_to_frames=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# A canonical 8-bit BMP of sprite-like pixels, and a folder of three frames.
python3 - <<'PY'
import os, struct
def bmp(width, height, seed):
    stride = (width + 3) // 4 * 4
    # One palette for every file: a TIL's frames share theirs.
    palette = b"".join(bytes(((i * 3) % 256, (i * 5) % 256, (i * 7 + 1) % 256, 0))
                       for i in range(256))
    rows = b""
    for y in reversed(range(height)):
        row = bytes(0 if not (height // 4 <= y < height * 3 // 4 and width // 5 <= x < width - width // 5)
                    else (x * 7 + y * 3 + seed) % 23 + 1 for x in range(width))
        rows += row + bytes(stride - width)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(rows), 0, 0, 256, 256)
    head = struct.pack("<2sIHHI", b"BM", 14 + 40 + 1024 + len(rows), 0, 0, 14 + 40 + 1024)
    return head + info + palette + rows
open("hero.bmp", "wb").write(bmp(37, 21, 1))
os.makedirs("walk")
for k in range(3):
    open("walk/%02X.bmp" % k, "wb").write(bmp(48, 96, k))
PY

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

"$cli" -y -q hero.bmp
"$bmp_to_bmh" hero.bmp api.bmh
cmp -s hero.bmh api.bmh || fail "bmp_to_bmh differs from tavrel-cli's hero.bmh"

"$cli" -y -q --til walk
mkdir -p cli api
cp walk.til cli/walk.til
"$cli" -y -q cli/walk.til
"$til_to_frames" walk.til api >/dev/null
for frame in cli/walk/*.bmp; do
  cmp -s "$frame" "api/$(basename "$frame")" || fail "til_to_frames: $(basename "$frame") differs"
done
[ "$(ls api | wc -l)" -eq 3 ] || fail "til_to_frames wrote $(ls api | wc -l) frames, not 3"

((failures == 0)) && echo "the C examples give tavrel-cli's bytes"
exit $((failures > 0))
