#!/usr/bin/env bash
# The include check passes on the sources as they stand, and fails, naming
# the line, on each kind of include that breaks the layers, written into a
# scratch copy of the sources.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
check="$here/scripts/check_includes.py"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

"$check" "$here/src"

failures=0
expect_refused() {
  local file="$1" line="$2" words="$3"
  rm -rf "$scratch/src"
  cp -r "$here/src" "$scratch/src"
  printf '%s\n' "$line" >>"$scratch/src/$file"
  local said
  if said="$("$check" "$scratch/src" 2>&1)"; then
    echo "FAIL: passed with $line in $file"
    failures=$((failures + 1))
  elif ! grep -qF "$file:" <<<"$said" || ! grep -qF "$words" <<<"$said"; then
    echo "FAIL: $line in $file: expected a line of $file saying \"$words\", got: $said"
    failures=$((failures + 1))
  fi
}

expect_refused core/formats/bmp.cpp '#include "convert/batch.h"' "may not include from convert/"
expect_refused core/io/files.cpp '#include "describe/picture.h"' "may not include from describe/"
expect_refused core/describe/picture.cpp '#include "convert/verify.h"' "may not include from convert/"
expect_refused core/base/paths.cpp '#include "formats/bmp.h"' "may not include from formats/"
expect_refused core/convert/batch.cpp '#include "app/captions.h"' "may not include from app/"
expect_refused qt/main.cpp '#include "win32/program.h"' "may not include from win32/"
expect_refused core/convert/batch.cpp '#include "../formats/bmp.h"' "climbs with .."
expect_refused core/formats/bmp.cpp '#include "../convert/batch.h"' "climbs with .."
expect_refused core/convert/verify.cpp '#include "formats/hf/decode_tree.h"' "internal to the codec"
expect_refused app/start.cpp '#include "formats/hf/layout.h"' "internal to the codec"
expect_refused core/io/files.cpp '#include "files.h"' "does not name its folder"
expect_refused core/io/files.cpp '#include "io/no_such_file.h"' "not a file of the sources"

((failures == 0)) && echo "include check: every breach refused"
exit $((failures > 0))
