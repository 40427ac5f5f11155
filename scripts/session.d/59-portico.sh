# portico, the launcher, the centre of the simulated device, while the
# services of the earlier steps run in the background (padrelay, rigkeeper,
# pressward, tunewell, pairwell, veilpane, the sample store's server): their
# FIFOs and folders that the launcher opens at start exist before it starts,
# as on the device. It is installed as on the device: the program in
# /usr/kavlon/bin and its built-in theme in /usr/kavlon/res with a second
# language (launcher/start/sim/fr.lang), started from /usr/kavlon/bin so that
# "../res/" is its resource folder. The card gets emulators with ROMs and
# pictures, a "Best" collection, apps, ports, favourites and a recent list
# (launcher/start/sim/fill-card.sh), beside the sample theme Themes/Dusk; the
# battery reads three quarters full, the home network is a stand-in
# connection and a hosting device nearby announces games to the Netplay tab
# (below). The host has no sound card: ALSA's
# default device is the null plug-in; the init scripts the launcher calls
# (sshd, ntpd, sysntpd) are recording stubs ($sim/initd.log).
#
# A stand-in for the device's start scripts starts the launcher, runs
# "/tmp/cmd_to_run.sh" when the launcher leaves one (its output, what the
# fake game or app would run, is shown), removes it and starts the launcher
# again; it stops when the launcher ends without one.
#
# In a window the keyboard drives it (see the README); "Power off" on its
# System page ends the launcher, as the device's power-off would, and the
# session goes on; Ctrl-C ends the whole simulated device.
#
# Headless (SDL's dummy video driver, the software renderer), the scripted
# pad plays the tour of launcher/start/sim: tour.pad in the first run, which
# ends with a launch, tour-after-launch.pad in the run after it. Each "shot"
# of the tour is saved as PNG in $KAVLON_TOUR_SHOTS (scripts/run.sh moves
# them to build/host/screens or the folder of --shots), else in
# $build/screens. Once the last shot is saved the launcher is stopped.
portico="$build/launcher/start/portico"
res="$build/launcher/res"
tour="$here/../launcher/start/sim"
if [ -x "$portico" ] && [ -d "$res/skin" ]; then
    echo "--- portico, the launcher, on the sample card"
    mkdir -p /usr/kavlon/bin /usr/kavlon/res/lang /etc/init.d
    cp "$portico" /usr/kavlon/bin/portico
    cp -R "$res/." /usr/kavlon/res/
    cp "$tour/fr.lang" /usr/kavlon/res/lang/fr.lang
    "$tour/fill-card.sh" /mnt/SDCARD "$res/skin"
    battery=/sys/class/power_supply/axp2202-battery
    mkdir -p "$battery" /sys/class/power_supply/axp2202-usb
    echo 76 >"$battery/capacity"
    echo Discharging >"$battery/status"
    echo 0 >/sys/class/power_supply/axp2202-usb/online
    sample_hostapd_conf
    [ -e /etc/version ] || echo "1.2.0 (simulated)" >/etc/version
    printf 'pcm.!default {\n\ttype null\n}\n' >/etc/asound.conf
    for script in sshd ntpd sysntpd; do
        printf '#!/bin/sh\necho "$0 $*" >>%s/initd.log\n' "$sim" >"/etc/init.d/$script"
        chmod +x "/etc/init.d/$script"
    done
    # The device's power-off, for the launcher: it ends the launcher (by its
    # pid) and leaves no command to run, so the start scripts' stand-in stops.
    mkdir -p "$sim/device-bin"
    printf '#!/bin/sh\necho "poweroff $*" >>%s/poweroff.log\nrm -f /tmp/cmd_to_run.sh\nkill -KILL "$(cat %s/portico.pid)"\n' \
        "$sim" "$sim" >"$sim/device-bin/poweroff"
    chmod +x "$sim/device-bin/poweroff"
    # The home network, without a radio: a process named wpa_supplicant (a
    # copy of sleep) and, for the launcher, a wpa_cli that answers its status
    # and signal requests as a connection to "Kavlon Home" would. A hosting
    # device nearby, on 127.0.0.2 (launcher/games/sim/netplay-host.py),
    # announces three games of the card to the Netplay tab and serves their
    # pictures.
    cp "$(command -v sleep)" "$sim/device-bin/wpa_supplicant"
    "$sim/device-bin/wpa_supplicant" infinity &
    supplicant=$!
    cat >"$sim/device-bin/wpa_cli" <<'WPA'
#!/bin/sh
for request; do :; done
case $request in
    status) printf 'bssid=02:4b:56:00:00:01\nfreq=2437\nssid=Kavlon Home\nid=0\nwpa_state=COMPLETED\nip_address=192.168.50.23\n' ;;
    signal_poll) printf 'RSSI=-48\nLINKSPEED=72\nNOISE=9999\nFREQUENCY=2437\n' ;;
esac
WPA
    chmod +x "$sim/device-bin/wpa_cli"
    python3 "$here/../launcher/games/sim/netplay-host.py" --address 127.0.0.2 --card /mnt/SDCARD \
        "Tiny Knight|Imgs/FC/Tiny Knight.png|Roms/FC/Tiny Knight.nes|Family Console" \
        "Star Courier|Imgs/GBA/Star Courier.png|Roms/GBA/Star Courier.gba|Pocket Advance" \
        "Iron Gulls|Imgs/MD/Iron Gulls.png|Roms/MD/Iron Gulls.md|Mega Drive" >"$sim/netplay-host.log" 2>&1 &
    keep_running $!
    fifos=""
    for fifo in /tmp/bluetooth_request /tmp/bluetooth_result; do
        if [ -p "$fifo" ]; then fifos="$fifos $fifo"; else echo "missing before the launcher: $fifo"; fi
    done
    for folder in /tmp/kavlon_osd /tmp/kavlon_music /tmp/system; do
        if [ -d "$folder" ]; then fifos="$fifos $folder/"; else echo "missing before the launcher: $folder"; fi
    done
    echo "ready for the launcher:$fifos"

    # The start scripts' stand-in. Run N of the launcher gets the Nth word of
    # $pad_scripts as its scripted pad (none: no scripted pad).
    pad_scripts=""
    run_launcher() {
        runs=0
        while :; do
            runs=$((runs + 1))
            script=$(echo "$pad_scripts" | cut -d' ' -f"$runs" 2>/dev/null)
            (
                cd /usr/kavlon/bin || exit 1
                [ -z "$script" ] || export KAVLON_PAD_SCRIPT="$tour/$script"
                PATH="$sim/device-bin:$PATH" exec ./portico -d
            ) >>"$sim/portico.log" 2>&1 &
            echo $! >"$sim/portico.pid"
            wait $!
            [ -f /tmp/cmd_to_run.sh ] || break
            echo "the launcher left a command: $(tr '\n' ' ' </tmp/cmd_to_run.sh)"
            sh /tmp/cmd_to_run.sh 2>&1 | sed 's/^/  it runs: /'
            rm -f /tmp/cmd_to_run.sh
        done
        echo "the launcher ended after $runs run(s)"
    }
    stop_launcher() {
        kill -KILL "$(cat "$sim/portico.pid" 2>/dev/null)" 2>/dev/null
        kill "$launcher_loop" 2>/dev/null
        wait "$launcher_loop" 2>/dev/null
    }
    rm -f /tmp/cmd_to_run.sh "$sim/portico.pid"
    if [ "${SDL_VIDEODRIVER:-}" = offscreen ]; then
        shots=${KAVLON_TOUR_SHOTS:-$build/screens}
        mkdir -p "$shots"
        rm -f "$shots"/*.png
        pad_scripts="tour.pad tour-after-launch.pad"
        # The shot names, in the tour's order; the last one ends it.
        names=$(for script in $pad_scripts; do
            sed -n 's/^[[:space:]]*shot[[:space:]][[:space:]]*\([^[:space:]]*\).*/\1/p' "$tour/$script"
        done)
        last=$(echo "$names" | tail -n 1)
        echo "the tour by the scripted pad: $(echo "$names" | wc -l) screens"
        KAVLON_SHOTS="$shots" SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software run_launcher &
        launcher_loop=$!
        # The tour is over once its last shot is there, or the launcher has
        # ended without one. Generous: it takes about a minute on a quiet
        # machine.
        tour_over() { [ -s "$shots/$last.png" ] || ! kill -0 "$launcher_loop" 2>/dev/null; }
        wait_for 300 tour_over
        # (A shot is written beside and renamed: one that is there is whole.)
        stop_launcher
        missing=""
        for name in $names; do [ -s "$shots/$name.png" ] || missing="$missing $name"; done
        rm -f "$shots/.missing"
        if [ -n "$missing" ]; then
            echo "the tour did not reach:$missing; the launcher's log ends:"
            tail -n 20 "$sim/portico.log"
            echo "$missing" >"$shots/.missing"
        fi
        # (scripts/run.sh names the folder they end up in.)
        where=""
        [ -n "${KAVLON_TOUR_SHOTS:-}" ] || where=" in $shots"
        summary "the launcher's tour: $(ls "$shots" | grep -c '\.png$') screens saved$where"
        echo "init scripts called: $(tr '\n' ';' <"$sim/initd.log" 2>/dev/null)"
    else
        echo "the launcher runs in its window; Power off on its System page ends it, Ctrl-C the whole device"
        run_launcher &
        launcher_loop=$!
        trap 'stop_launcher; stop_all; exit 0' INT TERM
        wait "$launcher_loop"
        trap 'stop_all; exit 0' INT TERM
    fi
    # The programs after the launcher find no Wi-Fi connection.
    kill "$supplicant"
    wait "$supplicant" 2>/dev/null
fi
