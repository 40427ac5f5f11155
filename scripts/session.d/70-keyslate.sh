# The scene script editor, started in its folder as the launcher starts apps
# (the sample font stands in for the device's). Headless nobody presses a
# key, so it shows its list for two seconds and is stopped; in a window,
# space checks a row and left Ctrl leaves, installing the checked scripts.
# The simulated device has no sound card: the key tone plays to no one.
keyslate="$build/apps/scenes/keyslate"
scenes=/mnt/SDCARD/Apps/keyslate
if [ -d "$scenes" ]; then
    echo "--- keyslate, the scene script editor, in $scenes"
    [ -e "$scenes/DingTalkJinBuTi-Regular.ttf" ] ||
        cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$scenes/DingTalkJinBuTi-Regular.ttf"
    if [ "${SDL_VIDEODRIVER:-}" = offscreen ]; then
        (cd "$scenes" && SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" exec "$keyslate") &
        pid=$!
        sleep 2
        kill "$pid" 2>/dev/null
        wait "$pid"
    else
        (cd "$scenes" && SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" exec "$keyslate")
    fi
fi
