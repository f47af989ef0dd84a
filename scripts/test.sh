#!/usr/bin/env bash
# Builds everything and runs every test: the core, desktop, command-line and Python tests, the
# core and desktop tests again under AddressSanitizer and UndefinedBehaviorSanitizer, the file
# readers' fuzzers for about two minutes, one short run of the benchmarks, and the Debian
# package's contents, lintian's verdict on it and desktop-file-validate's on its .desktop file,
# and the Windows build under wine (scripts/windows.sh).
# Usage: scripts/test.sh   (installs missing Debian packages first; safe to run again)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

bash scripts/deps.sh

# A compiler cache, where the machine has one, makes a second run much shorter. Paths are hashed
# relative to the checkout, so that a fresh clone in another folder finds what an earlier one
# compiled.
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
fi

echo "== Build and test (release with debug info)"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
cmake --build build/release -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build/release --output-on-failure -j "$jobs"

echo "== Core and desktop tests under AddressSanitizer and UndefinedBehaviorSanitizer"
sanitize_start=$(date +%s)
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DROVORAD_SANITIZE=ON "${launcher[@]}" \
    -DROVORAD_BUILD_UI=ON -DROVORAD_BUILD_BENCH=OFF
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    QT_QPA_PLATFORM=offscreen ctest --test-dir build/sanitize --output-on-failure -j "$jobs"
echo "Sanitizer stage: $(($(date +%s) - sanitize_start)) s"

echo "== Fuzzing the file readers (sanitizers on)"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" \
    -DROVORAD_BUILD_FUZZ=ON -DROVORAD_BUILD_UI=OFF -DROVORAD_BUILD_BENCH=OFF
cmake --build build/fuzz -j "$jobs" --target fuzz_reader fuzz_roundtrip fuzz_electrode_table \
    fuzz_interop
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# fuzz TARGET SECONDS CORPUS [libFuzzer flags]: new inputs go to a scratch folder; the checked-in
# corpus is read as seeds and regression cases. A fixed seed keeps each run repeatable; the time
# limit bounds it on a slower machine.
fuzz() {
    local target=$1 seconds=$2 corpus=$3
    shift 3
    echo "-- $target"
    mkdir -p "$scratch/$target"
    "build/fuzz/tests/fuzz/$target" -seed="${FUZZ_SEED:-1}" -max_total_time="$seconds" \
        -max_len=4096 -print_final_stats=1 "$@" "$scratch/$target" "$root/tests/fuzz/$corpus"
}
# The sequence file reader: a fixed run count (about a minute here).
fuzz fuzz_reader 150 corpus -runs="${FUZZ_RUNS:-70000}"
# Read, write with every separator under each decimal, read again: the same table.
fuzz fuzz_roundtrip 20 corpus
fuzz fuzz_electrode_table 15 corpus-electrodes
fuzz fuzz_interop 20 interop-corpus

echo "== Benchmarks, one short run as a smoke test"
build/release/bench/rovorad_bench --smoke
build/release/bench/design/rovorad_design_bench --smoke
QT_QPA_PLATFORM=offscreen build/release/bench/plot/rovorad_plot_bench --smoke
bash scripts/cli-timing.sh build/release/src/cli/rovorad
PYTHONPATH=build/release/python /usr/bin/python3 python/benchmark.py --smoke

echo "== Debian package: built, and its contents list checked"
(cd build/release && cpack -G DEB >/dev/null)
deb=$(ls build/release/rovoradide_*.deb)
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/rovorad ./usr/bin/rovorad-plot ./usr/bin/rovoradide ./usr/lib/rovoradide/rovoradide \
    ./usr/lib/rovoradide/RovoradIDE.chm ./usr/share/doc/rovoradide/html/index.html \
    ./usr/share/applications/rovoradide.desktop ./usr/share/man/man1/rovorad.1.gz \
    ./usr/share/doc/rovoradide/copyright ./usr/share/doc/rovoradide/changelog.gz \
    ./usr/share/icons/hicolor/16x16/apps/rovoradide.png \
    ./usr/share/icons/hicolor/48x48/apps/rovoradide.png \
    ./usr/share/icons/hicolor/128x128/apps/rovoradide.png; do
    grep -q " $path\( \|$\)" <<<"$contents" || { echo "missing from $deb: $path"; exit 1; }
done
grep -q " ./usr/lib/python3/dist-packages/rovorad\.cpython-[^ ]*\.so$" <<<"$contents" ||
    { echo "missing from $deb: the Python module"; exit 1; }
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || { echo "$deb: no Qt dependency"; exit 1; }
dpkg-deb -f "$deb" Depends | grep -q "python3 (>= 3\.[0-9]*), python3 (<< 3\.[0-9]*)" ||
    { echo "$deb: no dependency on the Python version the module is built for"; exit 1; }
echo "$deb: contents and dependencies as expected"
# Errors fail the run; warnings and notes are shown.
lintian --fail-on error --display-level ">=warning" "$deb"
echo "$deb: no lintian error"
desktop-file-validate docs/packaging/rovoradide.desktop
echo "rovoradide.desktop: valid"

# The Windows build under wine: the command line always, the desktop program as well when Qt for
# Windows has been built into its cache (scripts/windows.sh --desktop runs both stages).
qt_cache=${ROVORAD_QT_CACHE:-/var/cache/rovorad-qt-mingw}
windows_start=$(date +%s)
if [ -f "$qt_cache/qt6-x86_64-w64-mingw32/lib/cmake/Qt6/Qt6Config.cmake" ]; then
    echo "== Windows: rovorad.exe and the desktop program built with mingw-w64, tests and jobs under wine, the zips and installers"
    bash scripts/windows.sh --desktop
else
    echo "== Windows: rovorad.exe built with mingw-w64, its tests and a table of jobs under wine, its zip and installer"
    bash scripts/windows.sh
    echo "== Windows desktop program: skipped, no Qt for Windows in $qt_cache"
    echo "   (build it once with scripts/windows.sh --qt; see the README's Windows section)"
fi
echo "Windows stages: $(($(date +%s) - windows_start)) s"

echo "All tests passed."
