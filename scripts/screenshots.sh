#!/usr/bin/env bash
# Builds the screenshot program and renders, offscreen, the main window in each of its steps and
# after a Compute, and every dialog: grid function, depth levels, statistics (also of an empty
# list), sequence view (every page), save options, Clear's question, About and the help window;
# on the default screen and again at 1280 x 720 and at scale factors 1.5 and 2.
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
# The default offscreen screen, then the small and scaled screens of a field laptop: 1280 x 720
# at scale 1, 1600 x 1000 at scale factors 1.5 and 2, each into a folder of its own. A scratch
# settings folder keeps the user's remembered window out of the pictures.
settings="$(mktemp -d)"
trap 'rm -rf "$settings"' EXIT
screens="$PWD/tests/ui/screens"
XDG_CONFIG_HOME="$settings/default" QT_QPA_PLATFORM=offscreen \
    "$build/tools/rovorad_screenshots" "$out"
for screen in 1280x720@1 1600x1000@1.5 1600x1000@2; do
    size="${screen%@*}"
    scale="${screen#*@}"
    XDG_CONFIG_HOME="$settings/$screen" QT_SCALE_FACTOR="$scale" \
        QT_QPA_PLATFORM="offscreen:configfile=$screens/screen-$size.json" \
        "$build/tools/rovorad_screenshots" "$out/$size-x$scale"
done
