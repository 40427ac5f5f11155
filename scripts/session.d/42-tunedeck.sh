# tunedeck, the music player, over the sample card's Music folder, started in
# its program folder (the toolkit's skin and font with the player's own
# images, from the build) as the launcher starts apps, while tunewell and
# the stand-in player of the earlier step run. Headless it runs twice, each
# time keeping its last frame (KAVLON_FRAME_FILE): first with nothing playing
# (the browser at /mnt/SDCARD/Music), then started on one track with "-f" as
# the launcher opens a file: the track plays and its row shows the playing
# icon. Background play is on, so the music goes on after the player ends;
# the session then stops it. In a window it runs until it is left (keys:
# arrows, space chooses a folder or a track, left Ctrl goes back and asks
# before quitting at the base folder, Return pauses or resumes, Tab and
# Backspace skip back and on, Escape opens the context menu).
music="$build/apps/music"
app=/mnt/SDCARD/Apps/tunedeck
if [ -x "$music/tunedeck" ] && [ -d "$music/tunedeck-folder/skin" ]; then
    echo "--- tunedeck, the music player, over /mnt/SDCARD/Music"
    mkdir -p "$app"
    cp -r "$music/tunedeck-folder/." "$app/"
    # Run in a subshell of its own, which becomes tunedeck.
    run_tunedeck() {
        cd "$app" && SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" exec "$music/tunedeck" "$@"
    }
    if [ "${SDL_VIDEODRIVER:-}" = offscreen ]; then
        KAVLON_FRAME_FILE="$sim/tunedeck-browser.png" run_tunedeck >"$sim/tunedeck.log" 2>&1 &
        pid=$!
        wait_for 10 test -e "$sim/tunedeck-browser.png"
        sleep 2
        kill "$pid" 2>/dev/null
        wait "$pid"
        echo "tunedeck ended ($?); the browser's frame: $sim/tunedeck-browser.png"

        night="/mnt/SDCARD/Music/Night Tone.flac"
        KAVLON_FRAME_FILE="$sim/tunedeck-playing.png" run_tunedeck -f "$night" >>"$sim/tunedeck.log" 2>&1 &
        pid=$!
        wait_for 10 status_is "$night" playing
        echo "tunedeck -f \"$night\": $(player_says title), $(player_says status)"
        sleep 2
        kill "$pid" 2>/dev/null
        wait "$pid"
        echo "tunedeck ended ($?); its frame with the playing row: $sim/tunedeck-playing.png;" \
            "after it: $(player_says status)"
        "$music/musicask" -n '{"cmd":"stop"}'
        wait_for 5 status_is "$night" stopped
        echo "settings written at exit: $(tr -d '\n\t' </mnt/UDISK/music_player.json)"
    else
        (run_tunedeck)
    fi
fi
