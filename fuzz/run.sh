#!/usr/bin/env bash
# Builds the fuzzers (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and runs one of them
# for a bounded time in a single process.
#   fuzz/run.sh conversion|bitmap|picture|commandline|findbar|tickvalue [SECONDS]  (600 seconds unless told)
# The build, its growing corpus and any crashing input live in $VELMORA_FUZZ_BUILD_DIR
# (build-fuzz/ at the top of the repository unless set).
set -euo pipefail

target=${1:-}
seconds=${2:-600}
case "$target" in
    conversion | bitmap | picture | commandline | findbar | tickvalue) ;;
    *)
        echo "usage: $0 conversion|bitmap|picture|commandline|findbar|tickvalue [SECONDS]" >&2
        exit 2
        ;;
esac

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VELMORA_FUZZ_BUILD_DIR:-$root/build-fuzz}

packages=(cmake make clang-14 libclang-rt-14-dev qt6-base-dev libgl-dev pkg-config)
# The figure library reads tick labels with the text recogniser; the figure seeds are drawn by
# matplotlib.
packages+=(libtesseract-dev tesseract-ocr-eng python3-matplotlib)
"$root/tools/install-packages.sh" "${packages[@]}"

cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++-14
cmake --build "$build" --target "fuzz_$target" --parallel "$(nproc)"

"$root/fuzz/make-seeds.sh" "$build/seeds"
corpus=$build/corpus/$target
artifacts=$build/artifacts/$target
mkdir -p "$corpus" "$artifacts"

# The figures the bar finder starts from are a few kilobytes each; the other targets' inputs
# are far smaller.
maxLength=4096
if [ "$target" = findbar ]; then
    maxLength=16384
fi
# The text recogniser would split its work over threads of its own; one is enough here.
export OMP_THREAD_LIMIT=1
# A leak wholly inside a system library is named in fuzz/lsan.supp rather than ending the run.
export LSAN_OPTIONS=suppressions=$root/fuzz/lsan.supp:print_suppressions=0

# One process: the machine is shared. The largest picture the checks let through takes a few
# hundred megabytes per copy, well within the memory limit; a file over it fails the run.
exec "$build/fuzz_$target" \
    -max_total_time="$seconds" \
    -rss_limit_mb=2560 \
    -malloc_limit_mb=1024 \
    -max_len="$maxLength" \
    -timeout=30 \
    -print_final_stats=1 \
    -dict="$root/fuzz/$target.dict" \
    -artifact_prefix="$artifacts/" \
    "$corpus" "$build/seeds/$target"
