# Headless, the play window once more with the waveform effect chosen in
# the player's settings (as L2 or R2 leaves it): started with "-f" on a
# sample track, it keeps its last frame as
# $build/apps/music/frames/tunedeck-waveform.png; then the effect chosen
# before is restored and the music stopped.
music=$(cd "$build/apps/music" && pwd)
vis=/usr/kavlon/apps/tunedeck/skin/vis
settings=/mnt/UDISK/music_player.json
if [ "${SDL_VIDEODRIVER:-}" = offscreen ] && [ -x "$music/tunedeck" ] && [ -d "$vis" ] &&
    [ -d /mnt/SDCARD/Apps/tunedeck ] && [ -f "$settings" ]; then
    echo "--- tunedeck's play window with the waveform"
    # The effects in the order the window lists them (the directory's).
    wave=$(ls -U "$vis" | grep -v '^\.' | grep -n '^wave' | head -n 1 | cut -d: -f1)
    before=$(sed -n 's/.*"visualization_index"[^0-9-]*\(-\{0,1\}[0-9]*\).*/\1/p' "$settings")
    sed -i "s/\"visualization_index\"\([^0-9-]*\)-\{0,1\}[0-9]*/\"visualization_index\"\1$((wave - 1))/" "$settings"
    rm -f "$music/frames/tunedeck-waveform.png"
    night="/mnt/SDCARD/Music/Night Tone.flac"
    (cd /mnt/SDCARD/Apps/tunedeck && KAVLON_FRAME_FILE="$music/frames/tunedeck-waveform.png" \
        SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" exec "$music/tunedeck" -f "$night") >>"$sim/tunedeck.log" 2>&1 &
    pid=$!
    wait_for 10 test -e "$music/frames/tunedeck-waveform.png"
    sleep 2
    kill "$pid" 2>/dev/null
    wait "$pid"
    echo "tunedeck ended ($?); the waveform's frame: $music/frames/tunedeck-waveform.png"
    sed -i "s/\"visualization_index\"\([^0-9-]*\)-\{0,1\}[0-9]*/\"visualization_index\"\1${before:-0}/" "$settings"
    "$music/musicask" -n '{"cmd":"stop"}'
fi
