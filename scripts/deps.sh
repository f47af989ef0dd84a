#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that are missing.
# Usage: scripts/deps.sh  (as root, or through sudo)
set -euo pipefail

packages=(
    cmake ninja-build g++ clang libclang-rt-14-dev   # compilers, sanitizers and libFuzzer
    ccache                                             # a second test run recompiles little
    libgtest-dev libgmock-dev libbenchmark-dev        # tests and benchmarks
    qt6-base-dev qt6-base-dev-tools                    # the desktop program
    qt6-svg-dev                                        # SVG export of the plot
    qt6-charts-dev libqt6opengl6-dev                   # the plot benchmark's chart comparison
    fonts-dejavu-core                                  # text in offscreen renders
    fp-utils                                           # chmcmd, to build the help file
    pybind11-dev python3-dev python3-numpy python3-pytest   # the Python module and its tests
    libcli11-dev                                       # the command line's options
    lintian desktop-file-utils                         # the Debian package's checks
    libeigen3-dev                                      # the survey design's dense algebra
    python3-pandas python3-matplotlib                  # ResIPy's readers in the peer tests
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
