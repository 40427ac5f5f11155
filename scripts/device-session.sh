#!/bin/sh
# What runs inside the simulated device. Each program has its own step in
# scripts/session.d/, run in name order: the services first, in the
# background, then the launcher, the centre of the device, then the other
# programs one by one. A step that starts a long-running program hands its
# pid to keep_running; a line a step adds with summary is printed again at
# the end. An interactive session then runs until Ctrl-C; otherwise
# everything started is stopped and the session ends. KAVLON_STEPS, a list of
# step numbers ("20 50 59"), runs only those steps.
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
# summary TEXT: a line printed again when the session ends.
summary() { printf '%s\n' "$1" | tee -a "$sim/summary"; }
: >"$sim/summary"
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
# run_media_app NAME PROGRAM FOLDER BASE SETTINGS MODE FILE CACHE: a program
# of the media-view core (the photo viewer, the book reader) in its program
# folder /mnt/SDCARD/Apps/NAME, with the skin and fonts of FOLDER, as the
# launcher starts apps. Headless it runs three times for a few seconds, each
# time keeping its last frame (KAVLON_FRAME_FILE) as $sim/NAME-MODE.png: the
# grid, then the list (SETTINGS asks for list mode), then MODE, the view of
# BASE/FILE ("-f"); then the size of BASE's cache (named CACHE) and the
# settings written at exit. In a window it runs until it is left.
run_media_app() {
    media_app=/mnt/SDCARD/Apps/$1
    mkdir -p "$media_app"
    cp -r "$3/skin" "$3/regular.ttf" "$3/full.ttf" "$media_app/"
    if [ "${SDL_VIDEODRIVER:-}" = offscreen ]; then
        for mode in grid list "$6"; do
            [ "$mode" = list ] && printf '{"list_mode": 1}' >"$5"
            (cd "$media_app" && name=$1 && program=$2 && file=$4/$7 &&
                if [ "$mode" = "$6" ]; then set -- -f "$file"; else set --; fi &&
                SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" KAVLON_FRAME_FILE="$sim/$name-$mode.png" \
                exec "$program" "$@" >"$sim/$name-$mode.log" 2>&1) &
            pid=$!
            wait_for 5 test -e "$sim/$1-$mode.png"
            sleep 3
            kill "$pid" 2>/dev/null
            wait "$pid"
            echo "$1 ended ($?); its $mode frame: $sim/$1-$mode.png"
        done
        echo "$8: $(wc -c <"$4/.kavlon_thumb.db") bytes;" \
            "settings written at exit: $(tr -d '\n\t' <"$5")"
    else
        (cd "$media_app" && SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" exec "$2")
    fi
}
# The device's access-point settings as they come from the factory, unless
# an earlier step wrote them.
sample_hostapd_conf() {
    mkdir -p /etc/wifi
    [ -f /etc/wifi/hostapd.conf ] ||
        printf 'interface=wlan0\nssid=KAVLON-AP\nchannel=6\nwpa_passphrase=40917263\nwpa=3\nwpa_key_mgmt=WPA-PSK\nwpa_pairwise=TKIP\nrsn_pairwise=CCMP\n' \
            >/etc/wifi/hostapd.conf
}
stop_all() {
    # shellcheck disable=SC2086
    [ -n "$running" ] && kill $running 2>/dev/null
    for pid in $running; do wait "$pid" 2>/dev/null; done
}

# Ctrl-C (or the end of the run) at any point stops what was started.
trap 'stop_all; exit 0' INT TERM
echo "simulated device: internal storage /mnt/UDISK, SD card /mnt/SDCARD"
ls /mnt/UDISK /mnt/SDCARD
for step in "$here"/session.d/*.sh; do
    if [ -n "${KAVLON_STEPS:-}" ]; then
        number=${step##*/}
        case " $KAVLON_STEPS " in *" ${number%%-*} "*) ;; *) continue ;; esac
    fi
    # shellcheck disable=SC1090
    . "$step"
done
if [ -s "$sim/summary" ]; then
    echo "--- the simulated device's run"
    cat "$sim/summary"
fi

if [ -t 0 ] && [ -n "$running" ]; then
    echo "--- the simulated device runs; Ctrl-C ends it"
    # shellcheck disable=SC2086
    wait $running
fi
stop_all
exit 0
