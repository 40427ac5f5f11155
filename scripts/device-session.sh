#!/bin/sh
# What runs inside the simulated device: the settings document and the live
# settings record (all zero until a program loads the document).
build=$1
statora="$build/settings/statora"
settrove="$build/settings/settrove"
echo "simulated device: internal storage /mnt/UDISK, SD card /mnt/SDCARD"
ls /mnt/UDISK /mnt/SDCARD
[ -x "$settrove" ] && "$settrove"
if [ -x "$statora" ]; then
    "$statora"
else
    echo "statora is not built yet"
fi
# The scene script editor, started in its folder as the launcher starts apps
# (the sample font stands in for the device's). Headless nobody presses a
# key, so it shows its list for two seconds and is stopped; in a window,
# space checks a row and left Ctrl leaves, installing the checked scripts.
# The simulated device has no sound card: the key tone plays to no one.
keyslate="$build/apps/scenes/keyslate"
scenes=/mnt/SDCARD/Apps/keyslate
if [ -x "$keyslate" ] && [ -d "$scenes" ]; then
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
