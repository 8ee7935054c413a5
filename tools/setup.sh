#!/usr/bin/env bash
# Sets up a fresh Debian machine for Velmora, builds it and then starts it or runs its tests.
#   tools/setup.sh run    install what is missing, build the programs (Release), start the window
#   tools/setup.sh test   install what is missing, build (Release), run every test
#   tools/setup.sh bench  install what is missing, build (Release) with the benchmarks, run them
#   tools/setup.sh package  install what is missing, build (Release), make the Debian package
set -euo pipefail

mode=${1:-}
case "$mode" in
    run | test | bench | package) ;;
    *)
        echo "usage: $0 run|test|bench|package" >&2
        exit 2
        ;;
esac

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VELMORA_BUILD_DIR:-$root/build}

packages=(
    cmake make g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    qt6-qpa-plugins qt6-translations-l10n
    fonts-liberation fonts-dejavu-core
    # The text recogniser that reads a colour bar's tick labels, with its English data.
    libtesseract-dev tesseract-ocr-eng
)
if [ "$mode" = test ]; then
    # libasan8 and libubsan1: the sanitizer build of the tests (tools/sanitize.sh).
    packages+=(xvfb xauth libasan8 libubsan1)
    # The readers the colour map formats are tested with: matplotlib runs the Python snippet,
    # GMT reads the colour palette table, ParaView (pvbatch) imports and applies the preset, GIMP
    # (gimp-console) loads the palette.
    packages+=(python3-matplotlib python3-numpy gmt paraview python3-paraview gimp)
    # pandas reads the figure's data table in the README's example.
    packages+=(python3-pandas)
    # The figures the colour-bar finder is tested on are drawn by gnuplot and GMT as well
    # (GMT makes its PNG through Ghostscript); SciPy finds the bar and the area in them.
    packages+=(gnuplot-nox ghostscript python3-scipy)
    # The real window on a virtual X server: xdotool clicks and types, ImageMagick's import
    # takes the screenshot.
    packages+=(xdotool imagemagick)
fi
if [ "$mode" = bench ]; then
    # The median filter the command line's --average is measured against.
    packages+=(imagemagick)
    # The start-up is measured on an X server and session bus of the harness's own, watched
    # through xcb.
    packages+=(xvfb dbus-daemon libxcb1-dev)
    # The figures the colour-bar finder is measured on: matplotlib, gnuplot and GMT; SciPy
    # finds the bar and the area in them.
    packages+=(python3-matplotlib python3-numpy python3-scipy gnuplot-nox gmt ghostscript)
fi
# dpkg-dev and file: the package's library dependencies (dpkg-shlibdeps); desktop-file-utils:
# the menu entry's check; help2man: the manual page of velmora-sample, made from its --help. The
# test mode builds and checks the package too, with appstream (the software centres' data),
# man-db (the manual pages), lintian (Debian's check of the package) and bash-completion (the
# completion of velmora-sample's options).
if [ "$mode" = test ] || [ "$mode" = package ]; then
    packages+=(dpkg-dev file desktop-file-utils help2man)
fi
if [ "$mode" = test ]; then
    packages+=(appstream man-db lintian bash-completion)
fi

"$root/tools/install-packages.sh" "${packages[@]}"

# The benchmark harness is built only for the bench mode; naming the option every time keeps a
# build directory once used for benchmarks from building them for run and test.
benchmarks=OFF
if [ "$mode" = bench ]; then
    benchmarks=ON
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_BENCHMARKS=$benchmarks
# Starting the program needs only the two programs and what they link; the tests, the benchmark
# harness and the package's pages are built by the modes that use them.
targets=()
if [ "$mode" = run ]; then
    targets=(--target velmora velmora-sample)
fi
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"

if [ "$mode" = run ]; then
    exec "$build/app/velmora"
fi

if [ "$mode" = bench ]; then
    exec "$build/bench/velmora-bench"
fi

if [ "$mode" = package ]; then
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$build"
    exit
fi

ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
