#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, address and undefined-behaviour
# sanitizers) and runs each for a bounded time: $1 seconds (default 40, so
# that the six targets together take about four minutes).
# The corpus grows in $FUZZ_BUILD_DIR/corpus; crashes stop the run with a
# non-zero exit and leave their input in the build folder.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SECONDS_EACH="${1:-40}"
FUZZ_BUILD="${FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
CC=clang CXX=clang++ cmake -S "$ROOT/tests/fuzz" -B "$FUZZ_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$FUZZ_BUILD" -j"$(nproc)" >/dev/null
cd "$FUZZ_BUILD"
for target in fuzz_hm_rx fuzz_json fuzz_ini fuzz_kvx_ident fuzz_peer_rx fuzz_ale_setup; do
  corpus="$FUZZ_BUILD/corpus/$target"
  mkdir -p "$corpus"
  echo "fuzzing $target for ${SECONDS_EACH}s"
  "./$target" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    "$corpus" "$ROOT/tests/fuzz/seeds/$target"
done
