# Headless, the play window once more with the other effect chosen in the
# player's settings (as L2 or R2 leaves it): the play window lists the
# effect folders in the directory's order and the earlier run showed the
# first; this one shows the second. Started with "-f" on a sample track, it
# keeps its last frame as $build/apps/music/frames/tunedeck-other-effect.png;
# then the effect chosen before is restored and the music stopped.
music=$(cd "$build/apps/music" && pwd)
vis=/usr/kavlon/apps/tunedeck/skin/vis
settings=/mnt/UDISK/music_player.json
if [ "${SDL_VIDEODRIVER:-}" = offscreen ] && [ -x "$music/tunedeck" ] && [ -d "$vis" ] &&
    [ -d /mnt/SDCARD/Apps/tunedeck ] && [ -f "$settings" ]; then
    first=$(ls -U "$vis" | grep -v '^\.' | sed -n 1p)
    second=$(ls -U "$vis" | grep -v '^\.' | sed -n 2p)
    echo "--- tunedeck's play window with its second effect, $second (the first was $first)"
    index='"visualization_index"\([^0-9-]*\)-\{0,1\}[0-9]*'
    before=$(sed -n 's/.*"visualization_index"[^0-9-]*\(-\{0,1\}[0-9]*\).*/\1/p' "$settings")
    sed -i "s/$index/\"visualization_index\"\\11/" "$settings"
    rm -f "$music/frames/tunedeck-other-effect.png"
    night="/mnt/SDCARD/Music/Night Tone.flac"
    (cd /mnt/SDCARD/Apps/tunedeck && KAVLON_FRAME_FILE="$music/frames/tunedeck-other-effect.png" \
        SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" exec "$music/tunedeck" -f "$night") >>"$sim/tunedeck.log" 2>&1 &
    pid=$!
    wait_for 10 test -e "$music/frames/tunedeck-other-effect.png"
    sleep 2
    kill "$pid" 2>/dev/null
    wait "$pid"
    echo "tunedeck ended ($?); the frame: $music/frames/tunedeck-other-effect.png"
    sed -i "s/$index/\"visualization_index\"\\1${before:-0}/" "$settings"
    "$music/musicask" -n '{"cmd":"stop"}'
fi
