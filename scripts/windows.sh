#!/usr/bin/env bash
# Builds RovoradIDE for 64-bit Windows with Debian's mingw-w64 and checks it under wine.
#
#   scripts/windows.sh            the command line: rovorad.exe (static, needs only the system's
#                                 DLLs), its core, session and command-line tests under wine, a
#                                 table of jobs whose bytes, standard output and exit codes must
#                                 equal those of the Linux build of this checkout, and a zip.
#   scripts/windows.sh --desktop  also the desktop program over Qt built for Windows from
#                                 Debian's qtbase source (built once into a cache, reused later):
#                                 rovoradide.exe, rovorad-plot.exe, the desktop tests under wine,
#                                 a zip and an NSIS installer, installed silently into a fresh wine
#                                 prefix and run there.
#   scripts/windows.sh --qt       only builds the Qt cache (long: 15 to 45 minutes at -j2).
#
# Installs the Debian packages it needs (as root, or through sudo). Nothing is downloaded but
# Debian packages and Debian's qtbase source package.
# Environment: JOBS (parallel compile jobs, default 2), ROVORAD_QT_CACHE (the Qt prefix's folder,
# default /var/cache/rovorad-qt-mingw), ROVORAD_LINUX_BUILD (the Linux build to compare with,
# default build/release, configured and built here when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${JOBS:-2}
mode=cli
case "${1:-}" in
    --desktop) mode=desktop ;;
    --qt) mode=qt ;;
    "") ;;
    *) echo "usage: scripts/windows.sh [--desktop | --qt]" >&2; exit 2 ;;
esac

triplet=x86_64-w64-mingw32
build=$root/build/windows
deps=$root/build/windows-deps
qt_cache=${ROVORAD_QT_CACHE:-/var/cache/rovorad-qt-mingw}
qt_prefix=$qt_cache/qt6-$triplet
linux_build=${ROVORAD_LINUX_BUILD:-$root/build/release}
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# ---- Packages ----
need_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
need_packages g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools wine wine64 \
    googletest libcli11-dev libeigen3-dev cmake ninja-build zip unzip nsis
[ "$mode" = cli ] || need_packages xvfb xauth fonts-dejavu-core dpkg-dev qt6-base-dev \
    qt6-base-dev-tools

# ---- Qt for Windows, built once from Debian's qtbase source into the cache ----
# Debian's source of qtbase cross-builds with mingw: Core, Gui, Widgets, Test and Xml, without
# OpenGL (one guard in the Windows platform plugin, added below) and without tablet events (the
# source package leaves out the Wacom header they need). The host's Qt of the same version
# gives moc, rcc and uic. Qt Svg has no Debian source to build from: the SVG export says so.
add_deb_src() {
    local listed
    listed=$(grep -rhs -e '^Types:.*deb-src' -e '^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/ || true)
    [ -n "$listed" ] && return 0
    echo "Adding the source entries of Debian's package lists (deb-src)"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed -n '/^Types: deb$/,/^$/p' /etc/apt/sources.list.d/debian.sources |
            sed 's/^Types: deb$/Types: deb-src/' |
            $SUDO tee /etc/apt/sources.list.d/rovorad-deb-src.sources >/dev/null
    else
        grep -hs '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
            $SUDO tee /etc/apt/sources.list.d/rovorad-deb-src.list >/dev/null
    fi
    $SUDO apt-get update -qq
}

build_qt() {
    if [ -f "$qt_prefix/lib/cmake/Qt6/Qt6Config.cmake" ]; then
        echo "Qt for Windows: $qt_prefix (cached)"
        return 0
    fi
    echo "== Qt for Windows from Debian's qtbase source (once; cached in $qt_cache)"
    local start work source_dir
    start=$(date +%s)
    $SUDO mkdir -p "$qt_cache"
    $SUDO chown "$(id -u):$(id -g)" "$qt_cache"
    work=$qt_cache/work
    mkdir -p "$work/src"
    add_deb_src
    source_dir=$(ls -d "$work"/src/qt6-base-*/ 2>/dev/null | head -n 1 || true)
    if [ -z "$source_dir" ]; then
        (cd "$work/src" && apt-get source -qq qt6-base)
        source_dir=$(ls -d "$work"/src/qt6-base-*/ | head -n 1)
    fi
    # Without OpenGL, the Windows platform plugin's test for a software OpenGL still reaches for
    # the OpenGL context classes: one guard more.
    local window=$source_dir/src/plugins/platforms/windows/qwindowswindow.cpp
    if ! grep -q 'rovorad: no OpenGL' "$window"; then
        sed -i '/^static inline bool isSoftwareGl()$/,/^#if QT_CONFIG(dynamicgl)$/ s|^#if QT_CONFIG(dynamicgl)$|#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl) // rovorad: no OpenGL|' \
            "$window"
        grep -q 'rovorad: no OpenGL' "$window" || { echo "cannot patch $window"; exit 1; }
    fi
    cmake -S "$source_dir" -B "$work/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$qt_prefix" -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DBUILD_WITH_PCH=OFF \
        -DFEATURE_opengl=OFF -DFEATURE_tabletevent=OFF -DFEATURE_dbus=OFF -DFEATURE_sql=OFF \
        -DFEATURE_network=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF \
        -DFEATURE_vulkan=OFF -DFEATURE_testlib=ON -DFEATURE_xml=ON -DFEATURE_widgets=ON \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
        -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
        -DFEATURE_system_doubleconversion=OFF -DFEATURE_zstd=OFF -DFEATURE_openssl=OFF
    nice -n 19 cmake --build "$work/build" -j "$jobs"
    cmake --install "$work/build" >/dev/null
    rm -rf "$work"
    echo "Qt for Windows built in $(($(date +%s) - start)) s: $(du -sh "$qt_prefix" | cut -f1)"
}

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

if [ "$mode" = qt ]; then
    build_qt
    exit 0
fi

# ---- wine: headless, in a scratch prefix of its own ----
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
scratch=$(mktemp -d)
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$scratch"' EXIT
new_wine_prefix() {
    export WINEPREFIX=$1
    mkdir -p "$WINEPREFIX"
    DISPLAY= wineboot -i >/dev/null 2>&1 || true
    wineserver -w
}
new_wine_prefix "$scratch/wine"

# Runs CTest (arguments as given) with its whole output in the log $1; prints CTest's summary,
# the time and how many test cases the programs ran (GoogleTest and QtTest count their own), and
# on a failure the log's end.
wine_ctest() {
    local log=$1 start rc=0 cases
    shift
    start=$(date +%s)
    ctest "$@" -V >"$log" 2>&1 || rc=$?
    if [ $rc -ne 0 ]; then tail -n 200 "$log"; grep -E '(Failed|Timeout|Exception)' "$log" | tail -n 40; fi
    grep -E '% tests passed' "$log" || true
    cases=$( (sed -n 's/.*\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$log"
        sed -n 's/.*Totals: \([0-9]*\) passed.*/\1/p' "$log") | awk '{ n += $1 } END { print n + 0 }')
    echo "Test cases passed under wine: $cases, in $(($(date +%s) - start)) s (log: $log)"
    return $rc
}

# ---- GoogleTest, CLI11 and Eigen for Windows, in a prefix of their own ----
if [ ! -f "$deps/lib/cmake/GTest/GTestConfig.cmake" ]; then
    echo "== GoogleTest for Windows"
    cmake -S /usr/src/googletest -B "$deps/googletest-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$deps" -Dgtest_disable_pthreads=OFF >/dev/null
    cmake --build "$deps/googletest-build" -j "$jobs" >/dev/null
    cmake --install "$deps/googletest-build" >/dev/null
fi
# CLI11 is headers only: Debian's copy, laid out as a prefix the cross build may search.
mkdir -p "$deps/include" "$deps/share/cmake"
cp -r /usr/include/CLI "$deps/include/"
cp -r /usr/share/cmake/CLI11 "$deps/share/cmake/"
# Eigen likewise, for the survey design.
mkdir -p "$deps/share/eigen3"
cp -r /usr/include/eigen3 "$deps/include/"
cp -r /usr/share/eigen3/cmake "$deps/share/eigen3/"

# ---- The Linux build of this checkout, to compare with ----
linux_rovorad=$linux_build/src/cli/rovorad
echo "== The Linux build to compare with ($linux_build)"
if [ ! -f "$linux_build/build.ninja" ]; then
    cmake -S . -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$linux_build" -j "$jobs" --target rovorad >/dev/null

# ---- The command line for Windows ----
echo "== rovorad.exe and its tests for Windows"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DROVORAD_WINDOWS_PREFIXES="$deps" -DROVORAD_BUILD_UI=OFF -DROVORAD_BUILD_BENCH=OFF \
    -DROVORAD_BUILD_PYTHON=OFF -DROVORAD_STATIC_RUNTIME=ON >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null
exe=$build/src/cli/rovorad.exe
# Only the system's DLLs: the runtimes are linked in.
dlls=$($triplet-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
echo "rovorad.exe needs: $(echo $dlls)"
for d in $dlls; do
    case "$d" in
        kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll | shell32.dll | ws2_32.dll | api-ms-win-*) ;;
        *) echo "rovorad.exe needs $d, which Windows does not have"; exit 1 ;;
    esac
done

echo "== The core, session and command-line tests under wine"
wine_ctest "$build/ctest-wine.log" --test-dir "$build"

echo "== The same jobs on Linux and under wine: bytes, standard output, exit codes"
bash scripts/windows-jobs.sh "$linux_rovorad" "$exe" "$scratch/jobs"

# ---- Packages: a zip and an installer, each run in a fresh wine prefix ----
# The Start menu folder of every user, where the installers put their entries.
start_menu() { echo "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"; }

# Installs the installer $1 silently (/S) into a fresh wine prefix and checks that it put the
# files named after the folder $2 of Program Files there, with an uninstaller and its Start menu
# folder holding the help and the uninstaller; the installed rovorad.exe computes the reference
# job. Sets `installed` (the folder) and leaves WINEPREFIX at that prefix.
install_silently() {
    local installer=$1 folder=$2 f
    shift 2
    new_wine_prefix "$scratch/wine-${folder// /-}"
    local start=$(date +%s)
    wine "$installer" /S
    wineserver -w
    installed="$WINEPREFIX/drive_c/Program Files/$folder"
    for f in rovorad.exe Uninstall.exe help/index.html help/fileformat.html "$@"; do
        [ -f "$installed/$f" ] || { echo "the installer put no $f in $installed"; exit 1; }
    done
    for f in "RovoradIDE help.lnk" Uninstall.lnk; do
        [ -f "$(start_menu)/$folder/$f" ] ||
            { echo "no Start menu entry $folder/$f: $(find "$(start_menu)" -name '*.lnk')"; exit 1; }
    done
    (cd "$scratch" && wine "$installed/rovorad.exe" compute --line 24 --spacing 1:1-4 \
        -o "installed-$folder.txt" >/dev/null)
    cmp "$scratch/installed-$folder.txt" "$scratch/linux.txt"
    echo "$(basename "$installer"): installed silently in $(($(date +%s) - start)) s into" \
        "Program Files\\$folder with its Start menu entries and uninstaller; the installed" \
        "rovorad.exe computes the same file as Linux"
}

# Runs the uninstaller of the folder `installed` silently and checks that it took the programs,
# the help and the Start menu folder away.
uninstall_silently() {
    local folder
    folder=$(basename "$installed")
    wine "$installed/Uninstall.exe" /S
    wineserver -w
    # The uninstaller copies itself away and removes the folder from there: wait for it to end.
    for _ in $(seq 30); do [ -e "$installed/rovorad.exe" ] || break; sleep 1; wineserver -w; done
    local left
    left=$(find "$installed" "$(start_menu)/$folder" -type f 2>/dev/null || true)
    [ -z "$left" ] || { echo "the uninstaller left: $left"; exit 1; }
    echo "The uninstaller removed Program Files\\$folder and its Start menu entries"
}

echo "== The zip and the installer of rovorad.exe"
(cd "$build" && cpack >/dev/null)
zip_file=$(ls "$build"/rovorad-*-win64.zip)
installer=$(ls "$build"/rovorad-*-win64.exe)
unzip -l "$zip_file"
mkdir -p "$scratch/unzipped"
unzip -q "$zip_file" -d "$scratch/unzipped"
from_zip=$(find "$scratch/unzipped" -name rovorad.exe | head -n 1)
new_wine_prefix "$scratch/wine-zip"
(cd "$scratch" && wine "$from_zip" compute --line 24 --spacing 1:1-4 -o zip.txt >/dev/null)
(cd "$scratch" && "$linux_rovorad" compute --line 24 --spacing 1:1-4 -o linux.txt >/dev/null)
cmp "$scratch/zip.txt" "$scratch/linux.txt"
echo "$zip_file: rovorad.exe from the zip runs in a fresh wine prefix and computes the same file"
install_silently "$installer" "RovoradIDE command line"
uninstall_silently

[ "$mode" = cli ] && { echo "Windows command line: all checks passed."; exit 0; }

# ---- The desktop program for Windows ----
build_qt
desktop=$root/build/windows-desktop
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
# Windows paths of folders of this machine, as wine sees them (drive Z: is the root).
winpath() { echo "Z:${1//\//\\}"; }
fonts=/usr/share/fonts/truetype/dejavu
gcc_runtime=$(dirname "$($triplet-g++-posix -print-file-name=libstdc++-6.dll)")
echo "== rovoradide.exe, rovorad-plot.exe and the desktop tests for Windows"
cmake -S . -B "$desktop" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DROVORAD_WINDOWS_PREFIXES="$deps;$qt_prefix" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$multiarch/cmake \
    -DROVORAD_BUILD_UI=ON -DROVORAD_BUILD_BENCH=OFF -DROVORAD_BUILD_PYTHON=OFF \
    -DROVORAD_STATIC_RUNTIME=OFF -DROVORAD_TEST_FONT_FOLDER="$(winpath "$fonts")" >/dev/null
# Qt's and the compiler's DLLs through WINEPATH, Qt's plugins through the plugin path; already
# for the build, which lists the GoogleTest programs' tests by running them.
export WINEPATH="$(winpath "$qt_prefix/bin");$(winpath "$gcc_runtime");$(winpath "/usr/$triplet/lib")"
export WINEQT_PLUGIN_PATH=$(winpath "$qt_prefix/plugins")
export WINEQT_QPA_FONTDIR=$(winpath "$fonts")
cmake --build "$desktop" -j "$jobs" >/dev/null

echo "== The desktop and plot tests under wine (offscreen)"
wine_ctest "$desktop/ctest-wine.log" --test-dir "$desktop" -L 'ui|cli' -j "$jobs"
unset WINEPATH WINEQT_PLUGIN_PATH WINEQT_QPA_FONTDIR

echo "== The zip and the installer"
(cd "$desktop" && cpack -G "ZIP;NSIS64" >/dev/null)
installer=$(ls "$desktop"/rovoradide-*-win64.exe)
desktop_zip=$(ls "$desktop"/rovoradide-*-win64.zip)
listing=$(unzip -l "$desktop_zip")
for f in rovoradide.exe rovorad.exe rovorad-plot.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll \
    platforms/qwindows.dll platforms/qoffscreen.dll libstdc++-6.dll libwinpthread-1.dll \
    help/index.html; do
    grep -q "/$f\$" <<<"$listing" || { echo "missing from $desktop_zip: $f"; exit 1; }
done
echo "$desktop_zip: programs, Qt, plugins, runtime DLLs and help present"

echo "== The installer, silently into a fresh wine prefix"
install_silently "$installer" RovoradIDE rovoradide.exe rovorad-plot.exe Qt6Core.dll Qt6Gui.dll \
    Qt6Widgets.dll platforms/qwindows.dll platforms/qoffscreen.dll libstdc++-6.dll
[ -f "$(start_menu)/RovoradIDE/RovoradIDE.lnk" ] || { echo "no Start menu entry for the window"; exit 1; }
# The plot verb with the installed Qt, offscreen. It draws its labels with the system's fonts:
# wine's Fonts folder is empty, so the DejaVu fonts are put there as Windows would hold its own,
# and the picture must equal the one drawn with that font folder named explicitly.
cp "$fonts"/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
(cd "$scratch" && wine "$installed/rovorad.exe" plot installed-RovoradIDE.txt -o installed.png)
(cd "$scratch" && WINEQT_QPA_FONTDIR=$(winpath "$fonts") wine "$installed/rovorad.exe" plot \
    installed-RovoradIDE.txt -o installed-fonts.png)
[ -s "$scratch/installed.png" ] || { echo "rovorad plot drew nothing"; exit 1; }
cmp "$scratch/installed.png" "$scratch/installed-fonts.png" ||
    { echo "rovorad plot did not draw with the system's fonts"; exit 1; }
echo "The installed rovorad.exe draws its plot with the system's fonts"

# The window on a virtual display: it starts and stays up.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    wine "$1" &
    pid=$!
    sleep 10
    if kill -0 $pid 2>/dev/null; then
        echo "rovoradide.exe started and is still up after 10 s"
        wineserver -k
        exit 0
    fi
    wait $pid; echo "rovoradide.exe ended early with exit code $?"; exit 1
' _ "$installed/rovoradide.exe"
uninstall_silently
echo "Windows desktop program: all checks passed."
