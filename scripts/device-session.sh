#!/bin/sh
# What runs inside the simulated device. Each program has its own step in
# scripts/session.d/, run in name order; a step that starts a long-running
# program hands its pid to keep_running. An interactive session then runs
# until Ctrl-C; otherwise everything started is stopped and the session ends.
build=$1
here=$(cd "$(dirname "$0")" && pwd)

# The host's stand-ins for the device's drivers, chosen by name (see
# settings/include/statora/backend.h); their state lives under $sim.
sim=/tmp/kavlon-sim
mkdir -p "$sim"
export KAVLON_PAD="record:$sim/pad.record"
export KAVLON_DISP="fake:$sim/disp.state"
export KAVLON_MIXER="fake:$sim/mixer.state"

running=""
# keep_running PID: a program that runs until the session ends.
keep_running() { running="$running $1"; }
# wait_for SECONDS COMMAND...: until the command succeeds, at most SECONDS.
wait_for() {
    limit=$(($1 * 10))
    shift
    tries=0
    while [ "$tries" -lt "$limit" ] && ! "$@" 2>/dev/null; do
        sleep 0.1
        tries=$((tries + 1))
    done
}
stop_all() {
    # shellcheck disable=SC2086
    [ -n "$running" ] && kill $running 2>/dev/null
    for pid in $running; do wait "$pid" 2>/dev/null; done
}

echo "simulated device: internal storage /mnt/UDISK, SD card /mnt/SDCARD"
ls /mnt/UDISK /mnt/SDCARD
for step in "$here"/session.d/*.sh; do
    # shellcheck disable=SC1090
    . "$step"
done

if [ -t 0 ] && [ -n "$running" ]; then
    echo "--- the simulated device runs; Ctrl-C ends it"
    trap 'stop_all; exit 0' INT TERM
    # shellcheck disable=SC2086
    wait $running
fi
stop_all
exit 0
