#!/usr/bin/env bash
# Builds the screenshot program and renders the main window in each of its steps and the grid
# function dialog to PNG files, offscreen.
# Usage: scripts/screenshots.sh [output folder]   (default: build/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."

out="${1:-build/screenshots}"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j 2 --target rovorad_screenshots
QT_QPA_PLATFORM=offscreen build/release/tools/rovorad_screenshots "$out"
