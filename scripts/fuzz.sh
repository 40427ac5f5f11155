#!/bin/sh
# scripts/fuzz.sh [SECONDS]
#
# Builds the libFuzzer harnesses of fuzz/ with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer too) in build/fuzz and runs each for SECONDS
# (default 60), several at once, each in the test sandbox. New inputs found
# go to build/fuzz/corpus/<harness>/ (the seeds in fuzz/corpus/ stay as they
# are). Fails when a harness finds a crash, a leak, a broken property or an
# input that runs too long; the input is kept as build/fuzz/artifacts/<harness>-*
# and can be replayed (a FILE under the source or build tree: the sandbox has
# its own /tmp) with
#   build/fuzz/testsupport/sandbox -- build/fuzz/fuzz/fuzz_<harness> FILE
# FUZZ_JOBS sets how many harnesses run at once (default 6).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build/fuzz"

# One harness, run by the loop below: name, seconds.
if [ "${1:-}" = "--one" ]; then
    name=$2
    seconds=$3
    corpus="$build/corpus/$name"
    log="$build/logs/$name.log"
    mkdir -p "$corpus" "$build/artifacts" "$build/logs"
    dict=""
    [ -f "$top/fuzz/$name.dict" ] && dict="-dict=$top/fuzz/$name.dict"
    # Standard output is closed (-close_fd_mask=1): the code under test logs
    # there on every input. Reports go to standard error.
    # shellcheck disable=SC2086
    if "$build/testsupport/sandbox" -- "$build/fuzz/fuzz_$name" \
        -max_total_time="$seconds" -timeout=30 -rss_limit_mb=1024 -close_fd_mask=1 \
        -print_final_stats=1 -artifact_prefix="$build/artifacts/$name-" $dict \
        "$corpus" "$top/fuzz/corpus/$name" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "fuzz: $name: ${runs:-?} inputs in ${seconds}s, no fault"
        exit 0
    fi
    echo "fuzz: $name FAILED; its report ($log):" >&2
    grep -v '^INFO:\|^#[0-9]' "$log" | tail -n 60 >&2
    exit 1
fi

seconds=${1:-60}
case "$seconds" in
    '' | *[!0-9]*)
        echo "usage: $0 [SECONDS]" >&2
        exit 2
        ;;
esac
"$top/scripts/setup.sh"
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKAVLON_FUZZ=ON -DKAVLON_SANITIZE=ON -DKAVLON_WERROR=ON -DKAVLON_TESTS=OFF >/dev/null
cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-8}" --target fuzz_all
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Each fuzz/<name>.cpp is a harness. xargs fails (123) when any of them did.
for source in "$top"/fuzz/*.cpp; do basename "$source" .cpp; done |
    xargs -P "${FUZZ_JOBS:-6}" -I NAME "$0" --one NAME "$seconds"
