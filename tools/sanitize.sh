#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer and runs them. Any
# report fails the run: undefined behaviour stops the test at once, and a leak fails it at exit
# unless tools/lsan.supp names it (leaks allocated wholly within system libraries only).
#   tools/sanitize.sh    (after tools/setup.sh test, which installs what this needs)
# Builds in $VELMORA_ASAN_BUILD_DIR, build-asan/ at the top of the repository unless set.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VELMORA_ASAN_BUILD_DIR:-$root/build-asan}

flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build "$build" --parallel "$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tools/lsan.supp:print_suppressions=0
# The package test checks the release packaging, which this build does not make.
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --label-exclude package
