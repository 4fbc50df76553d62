#!/usr/bin/env bash
# The shared libtavrel exports the tavrel_* functions of its header and
# nothing else: the core inside it stays its own.
#
#   tests/library_exports_test.sh LIBTAVREL.so tavrel.h
set -euo pipefail
library=$1
header=$2
exported=$(nm -D --defined-only "$library" | awk '{print $3}' | sort)
declared=$(grep -o '\btavrel_[a-z_]*(' "$header" | tr -d '(' | sort -u)
others=$(grep -v '^tavrel_' <<<"$exported" || true)
failures=0
if [ -n "$others" ]; then
  echo "FAIL: exported beside the tavrel_* functions:" >&2
  echo "$others" | head -20 >&2
  failures=1
fi
missing=$(comm -13 <(echo "$exported") <(echo "$declared"))
if [ -n "$missing" ]; then
  echo "FAIL: declared in the header but not exported: $missing" >&2
  failures=1
fi
soname=$(objdump -p "$library" | awk '$1 == "SONAME" {print $2}')
[ "$soname" = libtavrel.so.0 ] || { echo "FAIL: SONAME is '$soname'" >&2; failures=1; }
((failures == 0)) && echo "libtavrel exports $(wc -l <<<"$exported") tavrel_* functions alone"
exit $failures
