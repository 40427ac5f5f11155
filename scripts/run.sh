#!/bin/sh
# Runs the system on a simulated device on this host: a private /tmp, /mnt
# (with the sample internal storage /mnt/UDISK and SD card /mnt/SDCARD),
# /sys, /dev, System V IPC, processes and loopback network, and the rest of
# the host read-only, so nothing of the host is changed.
#   scripts/run.sh                        the launcher in a window (needs a display)
#   scripts/run.sh --headless             no window: the launcher's tour by the
#                                         scripted pad, one PNG per main screen
#   scripts/run.sh --headless --shots DIR the tour's PNGs into DIR
#                                         (default build/host/screens)
# KAVLON_JOBS caps the build's parallel jobs (default: one per processor).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
usage() {
    echo "usage: $0 [--headless] [--shots DIR]" >&2
    exit 2
}
headless=""
default_shots="$top/build/host/screens"
shots=$default_shots
while [ $# -gt 0 ]; do
    case $1 in
        --headless) headless=1 ;;
        --shots)
            [ $# -ge 2 ] && [ -n "$2" ] || usage
            shots=$2
            shift
            ;;
        *) usage ;;
    esac
    shift
done
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || headless=1
mkdir -p "$shots"
shots=$(cd "$shots" && pwd)
default_shots=$(cd "$default_shots" 2>/dev/null && pwd || echo "$default_shots")

"$top/scripts/setup.sh"
build="$top/build/host"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVLON_TESTS=OFF >/dev/null
cmake --build "$build" -j "${KAVLON_JOBS:-$(nproc)}"
if [ -n "$headless" ]; then
    export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
    # Inside the simulated device only the project's trees are writable on
    # the host: the tour saves its screens into the build tree, and they are
    # moved to their folder afterwards.
    stage="$build/.screens-run"
    rm -rf "$stage"
    mkdir -p "$stage"
    export KAVLON_TOUR_SHOTS="$stage"
fi
status=0
"$build/testsupport/sandbox" --seed "$top/sim/device" -- "$top/scripts/device-session.sh" "$build" || status=$?
if [ -n "$headless" ]; then
    if [ -s "$stage/.missing" ]; then
        echo "the launcher's tour did not reach:$(cat "$stage/.missing")" >&2
        [ "$status" -ne 0 ] || status=1
    fi
    if ls "$stage"/*.png >/dev/null 2>&1; then
        # The default folder holds only the last tour; another keeps its files.
        [ "$shots" != "$default_shots" ] || rm -f "$shots"/*.png
        count=$(ls "$stage"/*.png | wc -l)
        mv -f "$stage"/*.png "$shots"/
        echo "the launcher's screens: $shots ($count PNG files)"
    elif [ -z "${KAVLON_STEPS:-}" ]; then
        echo "the launcher's tour saved no screens" >&2
        [ "$status" -ne 0 ] || status=1
    fi
    rm -rf "$stage"
fi
exit "$status"
