#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the normal build (window
# tests offscreen), the core again under AddressSanitizer + UndefinedBehaviorSanitizer in a
# build without Qt (which also proves the core needs no Qt), and a short fuzzing run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/deps.sh"
korvanta_ensure_packages "${KORVANTA_BUILD_PACKAGES[@]}" "${KORVANTA_TEST_PACKAGES[@]}"
jobs="$(nproc)"

echo "== build (window, tests, benchmarks)"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVANTA_BUILD_BENCH=ON >/dev/null
cmake --build "$root/build" -j "$jobs"
summary="$(mktemp)"
trap 'rm -f "$summary"' EXIT
QT_QPA_PLATFORM=offscreen ctest --test-dir "$root/build" --output-on-failure -j "$jobs" | tee -a "$summary"

echo "== core and CLI under ASan + UBSan, without Qt"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DKORVANTA_BUILD_GUI=OFF -DKORVANTA_SANITIZE=ON >/dev/null
cmake --build "$root/build-asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  KORVANTA_SANITIZED=1 ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" |
  tee -a "$summary"

echo "== fuzz targets (clang, libFuzzer), a short fixed run"
CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVANTA_BUILD_GUI=OFF -DKORVANTA_BUILD_TESTS=OFF -DKORVANTA_BUILD_FUZZ=ON >/dev/null
cmake --build "$root/build-fuzz" -j "$jobs"
for target in "$root"/build-fuzz/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  corpus="$(mktemp -d)"
  seeds="$root/fuzz/seeds/$(basename "$target" _fuzz)"
  "$target" -runs=20000 -max_len=65536 "$corpus" $( [ -d "$seeds" ] && echo "$seeds" ) 2>&1 | tail -n 2
  rm -rf "$corpus"
done
# One closing line over both ctest runs (each stage above stops the script when it fails).
total=$(awk '/tests failed out of/ {sum += $NF} END {print sum + 0}' "$summary")
echo "All test stages passed."
echo "${total:-0} passed, 0 failed"
