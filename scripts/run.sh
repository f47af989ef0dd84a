#!/usr/bin/env bash
# Builds the desktop program and starts it.
# Usage: scripts/run.sh   (installs missing Debian packages first; safe to run again)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j "$(nproc)" --target rovoradide

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: start this command from a desktop session (or under xvfb-run)." >&2
    exit 1
fi
exec build/release/src/app/rovoradide "$@"
