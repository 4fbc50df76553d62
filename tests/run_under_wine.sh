#!/usr/bin/env bash
# Runs a Windows test program under wine, as ctest's emulator:
#
#   run_under_wine.sh LOG WINE PROGRAM [ARGUMENT...]
#
# Here wine very rarely ends a program with a non-zero status before the
# program has printed a byte (twice in some fifteen runs of the Windows suite,
# each time a different test, which then passed alone). Such a start tells
# nothing about the program, so it is named in LOG, which ./test.sh prints,
# and the program runs once more; that run's result stands. A program that
# printed anything fails as it is.
set -uo pipefail
(($# >= 3)) || { echo "usage: $0 LOG WINE PROGRAM [ARGUMENT...]" >&2; exit 2; }
log=$1 wine=$2
shift 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Both streams pass straight through while a copy of each is kept; each tee
# ends with its pipeline, so the copies are whole once this returns.
{ { "$wine" "$@"; echo $? >"$scratch/status"; } 2>&1 1>&3 | tee "$scratch/err" >&2; } 3>&1 |
  tee "$scratch/out"
status=$(cat "$scratch/status")
if ((status != 0)) && [ ! -s "$scratch/out" ] && [ ! -s "$scratch/err" ]; then
  echo "$(date '+%F %T') status $status, nothing printed: $*" >>"$log"
  "$wine" "$@"
  exit
fi
exit "$status"
