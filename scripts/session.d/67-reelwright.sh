# The video player front end over the sample card's Movies folder, started
# in its program folder (the toolkit's skin and font with the player's own
# images, from the build) as the launcher starts apps. The outside player is
# the host's stand-in, installed as tplayerslave on the search path: it shows
# no picture, only plays the files' time through (ffmpeg makes two short
# clips at the session's start). Headless, reelwright is started on the first
# clip with -f, plays both one after the other, keeps its last frame
# (KAVLON_FRAME_FILE) and is stopped; the stand-in's record of the files and
# command lines it got is shown. In a window it runs until it is left.
reelwright="$build/apps/video/reelwright"
folder="$build/apps/video/reelwright-folder"
app=/mnt/SDCARD/Apps/reelwright
if [ -x "$reelwright" ] && [ -d "$folder/skin" ]; then
    echo "--- reelwright, the video player, over /mnt/SDCARD/Movies"
    mkdir -p "$app" /mnt/SDCARD/Movies /usr/local/bin
    cp -r "$folder/skin" "$folder/regular.ttf" "$folder/full.ttf" "$app/"
    ln -sf "$build/apps/video/standin-bin/tplayerslave" /usr/local/bin/tplayerslave
    for clip in "Sunrise.mkv:testsrc" "Bars.mp4:smptebars"; do
        file="/mnt/SDCARD/Movies/${clip%%:*}"
        [ -e "$file" ] && continue
        ffmpeg -nostdin -v error -f lavfi -i "${clip#*:}=size=320x180:rate=10:duration=3" \
            -f lavfi -i "sine=frequency=440:sample_rate=22050:duration=3" -c:v mpeg4 -c:a mp2 "$file" </dev/null
    done
    if [ "${SDL_VIDEODRIVER:-}" = offscreen ]; then
        rm -f "$sim/tplayerslave.log"
        (cd "$app" && TPLAYER_STANDIN_LOG="$sim/tplayerslave.log" KAVLON_FRAME_FILE="$sim/reelwright.png" \
            exec "$reelwright" -f /mnt/SDCARD/Movies/Bars.mp4 >"$sim/reelwright.log" 2>&1) &
        pid=$!
        wait_for 10 test -e "$sim/reelwright.png"
        wait_for 20 grep -q Sunrise "$sim/tplayerslave.log"
        sleep 1
        wait_for 10 grep -q completed /tmp/reelwright/status
        kill "$pid" 2>/dev/null
        wait "$pid"
        echo "reelwright ended ($?); its last frame: $sim/reelwright.png"
        echo "what the stand-in player got:"
        cat "$sim/tplayerslave.log"
        echo "settings written at exit: $(tr -d '\n\t' </mnt/UDISK/player.json)"
    else
        (cd "$app" && exec "$reelwright")
    fi
fi
