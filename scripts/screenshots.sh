#!/usr/bin/env bash
# Builds the screenshot program and renders, offscreen, the main window in each of its steps and
# after a Compute, and every dialog: grid function, depth levels, statistics, sequence view (both
# pages), save options and About.
# Usage: scripts/screenshots.sh [output folder]   (default: build/screenshots)
# The build folder is build/release unless BUILD_DIR names another one.
set -euo pipefail
cd "$(dirname "$0")/.."

out="${1:-build/screenshots}"
build="${BUILD_DIR:-build/release}"
bash scripts/deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j 2 --target rovorad_screenshots
mkdir -p "$out"
QT_QPA_PLATFORM=offscreen "$build/tools/rovorad_screenshots" "$out"
