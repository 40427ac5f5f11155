#!/bin/sh
# Runs the system on a simulated device on this host: a private /tmp, /mnt
# (with the sample internal storage /mnt/UDISK and SD card /mnt/SDCARD),
# /sys, /dev, System V IPC, processes and loopback network, and the rest of
# the host read-only, so nothing of the host is changed.
#   scripts/run.sh             SDL in a window (needs a display)
#   scripts/run.sh --headless  SDL without a window
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
build="$top/build/host"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVLON_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
if [ "${1:-}" = "--headless" ] || [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
fi
exec "$build/testsupport/sandbox" --seed "$top/sim/device" -- "$top/scripts/device-session.sh" "$build"
