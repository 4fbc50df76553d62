#!/usr/bin/env bash
# Installs the .deb as a person would, checks that the desktop then knows the
# two formats (their types, tavrel as their handler, their thumbnails), and
# removes it again, checking that the types go with it. Needs root (or sudo):
# it changes the system's packages.
#
#   tests/package_install_test.sh build/package/tavrel_<version>_<arch>.deb
set -euo pipefail
deb=$(realpath "$1")
tests=$(cd "$(dirname "$0")" && pwd)
bmh_type=image/x-tavrel-bmh
til_type=image/x-tavrel-til
handler=tavrel-preview.desktop

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "FAIL: installing a package needs root or sudo" >&2; exit 1; }
  sudo=(sudo)
fi
if dpkg-query -W -f='${Status}' tavrel 2>/dev/null | grep -q 'install ok installed'; then
  echo "FAIL: tavrel is already installed; this test would remove it" >&2
  exit 1
fi

work=$(mktemp -d)
export HOME=$work/home # no one's own mimeapps.list or thumbnail cache
mkdir -p "$HOME"
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_DATA_DIRS XDG_CURRENT_DESKTOP
installed=0
cleanup() {
  ((installed)) && "${sudo[@]}" apt-get remove -y -qq tavrel >/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
expect_equal() { # what, got, want
  [ "$2" = "$3" ] || fail "$1: got '$2', want '$3'"
}

# A 6 x 4 8-bit BMP, its pixels made from `seed`, index 0 in its top row; every
# one has the same palette, as a TIL's frames must.
write_bmp() { # path seed
  python3 - "$1" "$2" <<'PY'
import struct, sys
path, seed = sys.argv[1], int(sys.argv[2])
width, height = 6, 4
stride = (width + 3) // 4 * 4
rows = b"".join(bytes(((x * 3 + y * 5 + seed) % 255 + 1) if y > 0 else 0 for x in range(width))
                .ljust(stride, b"\0") for y in reversed(range(height)))
palette = b"".join(bytes((i, (i * 7) % 256, 255 - i, 0)) for i in range(256))
offset = 14 + 40 + len(palette)
info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(rows), 2835, 2835, 256, 0)
open(path, "wb").write(b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset) + info
                      + palette + rows)
PY
}

echo "== installing $(basename "$deb")"
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "$deb" \
  >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; exit 1; }
installed=1

cd "$work"
mkdir sprite
write_bmp picture.bmp 1
write_bmp sprite/00.bmp 2
write_bmp sprite/01.bmp 3
tavrel-cli -q picture.bmp >/dev/null
tavrel-cli -q --til sprite >/dev/null
# The BMH once more without its extension: only its magic can name it.
cp picture.bmh picture-without-extension

echo "== the types"
expect_equal "type of a .bmh" "$(xdg-mime query filetype picture.bmh)" "$bmh_type"
expect_equal "type of a .til" "$(xdg-mime query filetype sprite.til)" "$til_type"
expect_equal "type of a BMH without extension" \
  "$(xdg-mime query filetype picture-without-extension)" "$bmh_type"
expect_equal "glib's type of a .bmh" \
  "$(gio info -a standard::content-type picture.bmh | sed -n 's/.*standard::content-type: //p')" \
  "$bmh_type"

echo "== their handler"
for type in $bmh_type $til_type; do
  expect_equal "default for $type" "$(xdg-mime query default "$type")" "$handler"
done
# BMP has other handlers on a desktop, so tavrel is only one of them.
for type in $bmh_type $til_type image/bmp; do
  # Read whole first: grep -q would stop gio with a broken pipe.
  registered=$(gio mime "$type")
  grep -qx "	$handler" <<<"$registered" || fail "gio mime $type does not list $handler"
done
grep -q '^Exec=tavrel --preview %F$' "/usr/share/applications/$handler" ||
  fail "$handler does not open a preview"

echo "== the icons"
for type in $bmh_type $til_type; do
  icon=${type//\//-}
  for size in 16x16 48x48 256x256 scalable; do
    ls /usr/share/icons/hicolor/$size/mimetypes/"$icon".* >/dev/null 2>&1 ||
      fail "no $size icon for $type"
  done
done

echo "== the thumbnailer"
thumbnailer=/usr/share/thumbnailers/tavrel.thumbnailer
exec_line=$(sed -n 's/^Exec=//p' "$thumbnailer")
grep -q "^MimeType=.*$bmh_type;" "$thumbnailer" || fail "the thumbnailer leaves out $bmh_type"
grep -q "^MimeType=.*$til_type;" "$thumbnailer" || fail "the thumbnailer leaves out $til_type"
thumbnail() { # input output size: the entry's own command, its fields filled in
  local command=${exec_line//%s/$3}
  command=${command//%i/\'$1\'}
  command=${command//%o/\'$2\'}
  eval "$command"
}
for input in picture.bmh sprite.til picture.bmp; do
  rm -f out.png
  if thumbnail "$input" out.png 128 2>"$work/err"; then
    # 6 x 4 pixels made 21-pixel squares: 126 x 84, with its alpha.
    expect_equal "thumbnail of $input" "$(identify -format '%m %w %h %A' out.png)" "PNG 126 84 True"
  else
    fail "no thumbnail of $input: $(cat "$work/err")"
  fi
done
head -c 300 picture.bmh >damaged.bmh
rm -f out.png
if thumbnail damaged.bmh out.png 128 2>/dev/null; then fail "a damaged BMH gave a thumbnail"; fi
[ ! -e out.png ] || fail "a damaged BMH left a file"

echo "== the library"
# The examples built against the installed libtavrel, once through
# pkg-config and once through find_package, give tavrel-cli's bytes.
for example in bmp_to_bmh til_to_frames; do
  cc -std=c11 -Wall -Wextra -Werror "$tests/../examples/$example.c" \
    $(pkg-config --cflags --libs tavrel) -o "pkg-config-$example" ||
    fail "$example does not build with pkg-config"
done
cmake -S "$tests/../examples" -B cmake-examples >"$work/cmake.log" 2>&1 &&
  cmake --build cmake-examples >>"$work/cmake.log" 2>&1 ||
  fail "the examples do not build with find_package: $(tail -5 "$work/cmake.log")"
"$tests/c_examples_test.sh" /usr/bin/tavrel-cli pkg-config-bmp_to_bmh pkg-config-til_to_frames ||
  fail "the examples built with pkg-config"
"$tests/c_examples_test.sh" /usr/bin/tavrel-cli cmake-examples/bmp_to_bmh \
  cmake-examples/til_to_frames || fail "the examples built with find_package"
for file in /usr/include/tavrel.h /usr/lib/*/libtavrel.a /usr/lib/*/libtavrel.so.0; do
  [ -e "$file" ] || fail "the package holds no $file"
done

echo "== the Python package"
# The system's Python, which the package installs into (not one first on PATH).
if ! /usr/bin/python3 - <<'PY' 2>"$work/python.err"; then fail "the Python package: $(cat "$work/python.err")"; fi
import tavrel.pillow
from PIL import Image
assert tavrel.__file__.startswith("/usr/lib/python3/dist-packages/"), tavrel.__file__
picture = tavrel.open("sprite.til")
with Image.open("sprite.til") as sprite:
    assert (sprite.format, sprite.mode, sprite.n_frames) == ("TIL", "P", 2), sprite
    for k, frame in enumerate(picture.frames):
        sprite.seek(k)
        assert sprite.tobytes() == frame, k
    sprite.seek(0)
    sprite.save("again.til", save_all=True)
assert open("again.til", "rb").read() == open("sprite.til", "rb").read()
PY

echo "== removing"
"${sudo[@]}" apt-get remove -y -qq tavrel >/dev/null
installed=0
[ "$(xdg-mime query filetype sprite.til)" != "$til_type" ] || fail "$til_type outlived the package"
[ "$(xdg-mime query default $bmh_type)" != "$handler" ] || fail "$handler outlived the package"

((failures == 0)) || { echo "$failures check(s) failed" >&2; exit 1; }
echo "the package's desktop files work"
