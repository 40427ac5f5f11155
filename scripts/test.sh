#!/bin/sh
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test. Each test process isolates itself in private namespaces.
# Then runs each fuzz harness for 10 seconds (KAVLON_FUZZ_SECONDS).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
build="$top/build/test"
jobs=$(nproc)
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKAVLON_SANITIZE=ON -DKAVLON_WERROR=ON \
    -DKAVLON_TESTS=ON >/dev/null
cmake --build "$build" -j "$jobs"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 300
# Every fuzz harness for a short while, so that a reader that breaks again
# fails the run (a clang build of its own, in build/fuzz).
"$top/scripts/fuzz.sh" "${KAVLON_FUZZ_SECONDS:-10}"
