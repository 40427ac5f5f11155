#!/bin/sh
# Builds without sanitizers and runs every benchmark (the programs named
# *_bench that the build makes from the bench/ folders). Each prints its
# figures beside a floor measured in the same run. Never part of the tests.
#   scripts/bench.sh [NAME...]   only the benchmarks whose name contains NAME
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVLON_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
status=0
for bench in $(find "$build" -path '*/bench/*' -name '*_bench' -type f -perm -u+x | sort); do
    name=$(basename "$bench")
    if [ $# -gt 0 ]; then
        wanted=no
        for want in "$@"; do
            case "$name" in *"$want"*) wanted=yes ;; esac
        done
        [ "$wanted" = yes ] || continue
    fi
    echo "== $name"
    "$bench" || status=1
done
exit $status
