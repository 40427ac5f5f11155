# portico, the launcher, installed as on the device: the program in
# /usr/kavlon/bin and its built-in theme in /usr/kavlon/res, started from
# /usr/kavlon/bin so that "../res/" is its resource folder. The card gets a
# few emulators, apps, ROMs with made-up names and pictures
# (launcher/start/sim/fill-card.sh). The host has no sound card: ALSA's
# default device is the null plug-in; the init scripts the launcher calls
# (sshd, ntpd, sysntpd) are recording stubs ($sim/initd.log). A stand-in for
# the device's start scripts runs "/tmp/cmd_to_run.sh" when the launcher
# leaves one, removes it and starts the launcher again, and stops when it
# ends without one. Headless, SDL's dummy video driver saves each presented
# frame as BMP; after a few seconds portico is killed (SIGKILL: it ignores
# SDL's quit event) and its last frame is kept as
# $build/launcher/start/frames/portico.png.
portico="$build/launcher/start/portico"
res="$build/launcher/res"
if [ -x "$portico" ] && [ -d "$res/skin" ]; then
    echo "--- portico, the launcher, on the sample card"
    mkdir -p /usr/kavlon/bin /usr/kavlon/res /etc/init.d
    cp "$portico" /usr/kavlon/bin/portico
    cp -R "$res/." /usr/kavlon/res/
    "$here/../launcher/start/sim/fill-card.sh" /mnt/SDCARD "$res/skin"
    printf 'pcm.!default {\n\ttype null\n}\n' >/etc/asound.conf
    for script in sshd ntpd sysntpd; do
        printf '#!/bin/sh\necho "$0 $*" >>%s/initd.log\n' "$sim" >"/etc/init.d/$script"
        chmod +x "/etc/init.d/$script"
    done
    # The start scripts' stand-in: the launcher, then what it asked to run.
    run_launcher() {
        while :; do
            (cd /usr/kavlon/bin && exec ./portico -d) >>"$sim/portico.log" 2>&1
            [ -f /tmp/cmd_to_run.sh ] || break
            sh /tmp/cmd_to_run.sh >>"$sim/portico.log" 2>&1
            rm -f /tmp/cmd_to_run.sh
        done
    }
    if [ "${SDL_VIDEODRIVER:-}" = offscreen ]; then
        frames="$build/launcher/start/frames"
        mkdir -p "$frames"
        rm -f /usr/kavlon/bin/SDL_window*.bmp "$frames/portico.png"
        # (The loop's own stderr would only say that portico was killed.)
        SDL_VIDEODRIVER=dummy SDL_VIDEO_DUMMY_SAVE_FRAMES=1 run_launcher 2>/dev/null &
        loop=$!
        wait_for 20 sh -c 'ls /usr/kavlon/bin/SDL_window*.bmp >/dev/null 2>&1'
        # A few seconds of frames; only the newest few are kept meanwhile.
        for _ in 1 2 3 4 5 6; do
            sleep 0.5
            ls -t /usr/kavlon/bin/SDL_window*.bmp 2>/dev/null | tail -n +4 | xargs -r rm -f
        done
        pid=$(pgrep -x -P "$loop" portico || true)
        [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null
        wait "$loop" 2>/dev/null
        # The newest frame may be cut short by the kill: the one before it.
        last=$(ls -t /usr/kavlon/bin/SDL_window*.bmp 2>/dev/null | sed -n 2p)
        if [ -n "$last" ]; then
            ffmpeg -nostdin -v error -y -i "$last" "$frames/portico.png" </dev/null
            echo "portico's last frame: $frames/portico.png"
        else
            echo "portico presented no frame; its log:"
            tail -n 20 "$sim/portico.log"
        fi
        rm -f /usr/kavlon/bin/SDL_window*.bmp
        echo "init scripts called: $(tr '\n' ';' <"$sim/initd.log" 2>/dev/null)"
    else
        run_launcher
    fi
fi
