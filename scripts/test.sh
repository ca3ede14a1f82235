#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless.
# Where clang can build libFuzzer targets, the fuzz targets run first for a
# bounded time each ($FUZZ_SECONDS, default 40; 0 skips them).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen

fuzz_status=0
FUZZ_SECONDS="${FUZZ_SECONDS:-40}"
if [ "$FUZZ_SECONDS" -gt 0 ]; then
  probe_dir="$(mktemp -d)"
  if command -v clang++ >/dev/null &&
     echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
       clang++ -fsanitize=fuzzer,address -x c++ - -o "$probe_dir/probe" 2>/dev/null; then
    fuzz_log="${BUILD_DIR:-$ROOT/build}/fuzz.log"
    if "$ROOT/scripts/fuzz.sh" "$FUZZ_SECONDS" >"$fuzz_log" 2>&1; then
      grep -E "^(fuzzing|Done)" "$fuzz_log" || true
    else
      fuzz_status=1
      echo "Fuzzing found a fault:"
      tail -n 60 "$fuzz_log"
    fi
  else
    echo "clang with libFuzzer not available: fuzz targets skipped"
  fi
  rm -rf "$probe_dir"
fi

ctest_status=0
(cd "${BUILD_DIR:-$ROOT/build}" && ctest --output-on-failure -j"$(nproc)" --timeout 300) || ctest_status=$?

# Every test once more in a debug build with the address and undefined-
# behaviour sanitizers and the assertions on: a use after free or a broken
# assumption fails there every time instead of now and then ($SANITIZE=0
# skips it).
sanitize_status=0
if [ "${SANITIZE:-1}" -ne 0 ]; then
  SAN_DIR="${BUILD_DIR:-$ROOT/build}-sanitize"
  echo "Sanitizer build in $SAN_DIR"
  cmake -S "$ROOT" -B "$SAN_DIR" -DCMAKE_BUILD_TYPE=Debug -DBREN_SANITIZE=ON -DBREN_BUILD_BENCH=OFF >/dev/null
  cmake --build "$SAN_DIR" -j"$(nproc)" >"$SAN_DIR/build.log" 2>&1 || { tail -n 40 "$SAN_DIR/build.log"; exit 1; }
  (cd "$SAN_DIR" &&
     ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
     ctest --output-on-failure -j"$(nproc)" --timeout 300) || sanitize_status=$?
fi
if [ "$fuzz_status" -ne 0 ]; then exit 1; fi
if [ "$ctest_status" -ne 0 ]; then exit "$ctest_status"; fi
exit "$sanitize_status"
