#!/usr/bin/env bash
# Builds everything and runs every test: the core and desktop tests, both again under
# AddressSanitizer and UndefinedBehaviorSanitizer, the file reader's fuzzer for about a minute,
# and one short run of the benchmarks.
# Usage: scripts/test.sh   (installs missing Debian packages first; safe to run again)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

bash scripts/deps.sh

echo "== Build and test (release with debug info)"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build/release --output-on-failure -j "$jobs"

echo "== Core and desktop tests under AddressSanitizer and UndefinedBehaviorSanitizer"
sanitize_start=$(date +%s)
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DROVORAD_SANITIZE=ON \
    -DROVORAD_BUILD_UI=ON -DROVORAD_BUILD_BENCH=OFF
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    QT_QPA_PLATFORM=offscreen ctest --test-dir build/sanitize --output-on-failure -j "$jobs"
echo "Sanitizer stage: $(($(date +%s) - sanitize_start)) s"

echo "== Fuzzing the sequence file reader (sanitizers on)"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DROVORAD_BUILD_FUZZ=ON -DROVORAD_BUILD_UI=OFF -DROVORAD_BUILD_BENCH=OFF
cmake --build build/fuzz -j "$jobs" --target fuzz_reader
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
# New inputs go to a scratch folder; the checked-in corpus is read as seeds and regression cases.
# A fixed seed and run count keep the run repeatable (about a minute here); the time limit bounds
# it on a slower machine.
build/fuzz/tests/fuzz/fuzz_reader -seed="${FUZZ_SEED:-1}" -runs="${FUZZ_RUNS:-70000}" \
    -max_total_time=150 -max_len=4096 -print_final_stats=1 "$fresh" "$root/tests/fuzz/corpus"

echo "== Benchmarks, one short run as a smoke test"
build/release/bench/rovorad_bench --smoke

echo "All tests passed."
