# tunedeck, the music player, over the sample card's Music folder, started in
# its program folder (the toolkit's skin and font with the player's own
# images, from the build) as the launcher starts apps, while tunewell and
# the stand-in player of the earlier step run. The volume message script of
# the program folder is a stand-in that notes its argument in
# $sim/volume-messages. Headless it runs twice, each time keeping its last
# frame (KAVLON_FRAME_FILE) in $build/apps/music/frames: first with nothing
# playing (the browser at /mnt/SDCARD/Music, tunedeck-browser.png), then
# started on one track with "-f" as the launcher opens a file: the track
# plays in the play window with its cover, tags and moving progress
# (tunedeck-playing.png). Background play is on, so the music goes on after
# the player ends; the session then stops it. In a window it runs until it
# is left (keys: arrows, space chooses a folder or a track, left Ctrl goes
# back and asks before quitting at the base folder, Return pauses or
# resumes, Tab and Backspace skip back and on, Escape opens the context
# menu; in the play window left Shift changes the play mode, up and down
# the volume, left and right seek).
music=$(cd "$build/apps/music" && pwd)
app=/mnt/SDCARD/Apps/tunedeck
if [ -x "$music/tunedeck" ] && [ -d "$music/tunedeck-folder/skin" ]; then
    echo "--- tunedeck, the music player, over /mnt/SDCARD/Music"
    mkdir -p "$app" "$music/frames"
    cp -r "$music/tunedeck-folder/." "$app/"
    printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>%s/volume-messages\n' "$sim" >"$app/show_music_volume_msg.sh"
    chmod 755 "$app/show_music_volume_msg.sh"
    rm -f "$music"/frames/tunedeck-*.png
    # The player's position has reached $1 seconds.
    position_from() { [ "$(player_says position)" -ge "$1" ]; }
    # Run in a subshell of its own, which becomes tunedeck.
    run_tunedeck() {
        cd "$app" && SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" exec "$music/tunedeck" "$@"
    }
    if [ "${SDL_VIDEODRIVER:-}" = offscreen ]; then
        KAVLON_FRAME_FILE="$music/frames/tunedeck-browser.png" run_tunedeck >"$sim/tunedeck.log" 2>&1 &
        pid=$!
        wait_for 10 test -e "$music/frames/tunedeck-browser.png"
        sleep 2
        kill "$pid" 2>/dev/null
        wait "$pid"
        echo "tunedeck ended ($?); the browser's frame: $music/frames/tunedeck-browser.png"

        morning="/mnt/SDCARD/Music/Morning Tone.mp3"
        KAVLON_FRAME_FILE="$music/frames/tunedeck-playing.png" run_tunedeck -f "$morning" >>"$sim/tunedeck.log" 2>&1 &
        pid=$!
        wait_for 10 status_is "$morning" playing
        echo "tunedeck -f \"$morning\": $(player_says title), $(player_says status)"
        wait_for 10 position_from 3
        kill "$pid" 2>/dev/null
        wait "$pid"
        echo "tunedeck ended ($?) at $(player_says position) s; the play window's frame:" \
            "$music/frames/tunedeck-playing.png; after it: $(player_says status)"
        "$music/musicask" -n '{"cmd":"stop"}'
        wait_for 5 status_is "$morning" stopped
        echo "settings written at exit: $(tr -d '\n\t' </mnt/UDISK/music_player.json)"
    else
        (run_tunedeck)
    fi
fi
