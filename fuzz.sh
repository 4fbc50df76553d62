#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for SECONDS (default 60), one after the other:
#   ./fuzz.sh [SECONDS] [TARGET...]      TARGET: hf_block, bmp, bmh, til, file_info, picture, c_interface (default: all)
# Each target starts from its seeds, its committed regression inputs and its
# working corpus in fuzz/corpus-run/TARGET, which grows across runs; crash
# inputs land in fuzz/corpus-run/artifacts/TARGET/. Extra libFuzzer flags can
# be given in FUZZ_FLAGS. Exits non-zero when any target found something.
set -euo pipefail
cd "$(dirname "$0")"

seconds=${1:-60}
if ! [[ "$seconds" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 [SECONDS] [hf_block|bmp|bmh|til|file_info|picture|c_interface]..." >&2
  exit 2
fi
shift $(($# > 0 ? 1 : 0))
targets=("$@")
((${#targets[@]} > 0)) || targets=(hf_block bmp bmh til file_info picture c_interface)

source scripts/packages.sh
ensure_packages cmake make "${FUZZ_PACKAGES[@]}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j 2

build=build/fuzz/fuzz
failed=()
for target in "${targets[@]}"; do
  binary="$build/${target}_fuzz"
  if [ ! -x "$binary" ]; then
    echo "no fuzz target named $target" >&2
    exit 2
  fi
  corpus=fuzz/corpus-run/$target
  artifacts=fuzz/corpus-run/artifacts/$target/
  mkdir -p "$corpus" "$artifacts"
  # The look inside files starts from every kind of file the readers take.
  seeds=("$target")
  case "$target" in file_info | picture | c_interface) seeds=(bmp bmh til) ;; esac
  inputs=("$corpus")
  for seed in "${seeds[@]}"; do inputs+=("$build/seeds/$seed"); done
  [ -d "fuzz/regressions/$target" ] && inputs+=("fuzz/regressions/$target")
  echo "== $target: ${seconds}s" >&2
  # The first folder is the one that grows; the others are only read. The
  # memory bounds are those of the replay (fuzz/replay.cmake); the dictionary
  # holds the formats' marks and fields.
  # FUZZ_FLAGS is split into words on purpose.
  if ! "$binary" "${inputs[@]}" -max_total_time="$seconds" -rss_limit_mb=2048 \
      -malloc_limit_mb=256 -max_len=65536 -timeout=30 -print_final_stats=1 -dict=fuzz/formats.dict \
      -artifact_prefix="$artifacts" ${FUZZ_FLAGS:-}; then
    failed+=("$target")
  fi
done

if ((${#failed[@]} > 0)); then
  echo "fuzzing found problems in: ${failed[*]} (inputs in fuzz/corpus-run/artifacts/)" >&2
  exit 1
fi
echo "fuzzing found nothing in: ${targets[*]}" >&2
