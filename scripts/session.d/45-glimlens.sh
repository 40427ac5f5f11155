# The photo viewer over the sample card's Pictures folder, started in its
# program folder (the toolkit's skin and font with the viewer's own images,
# from the build) as the launcher starts apps. Headless it runs twice for a
# few seconds, each time keeping its last frame (KAVLON_FRAME_FILE): the
# thumbnail grid, then the list (the settings file asks for list mode), then
# one picture full-screen ("-f"); the thumbnails it makes stay in
# /mnt/SDCARD/Pictures/.kavlon_thumb.db. In a
# window it runs until it is left with the back key.
glimlens="$build/apps/photos/glimlens"
app=/mnt/SDCARD/Apps/glimlens
if [ -x "$glimlens" ] && [ -d "$build/apps/photos/glimlens-folder/skin" ]; then
    echo "--- glimlens, the photo viewer, over /mnt/SDCARD/Pictures"
    mkdir -p "$app"
    cp -r "$build/apps/photos/glimlens-folder/skin" "$build/apps/photos/glimlens-folder/regular.ttf" \
        "$build/apps/photos/glimlens-folder/full.ttf" "$app/"
    if [ "${SDL_VIDEODRIVER:-}" = offscreen ]; then
        for mode in grid list view; do
            [ "$mode" = list ] && printf '{"list_mode": 1}' >/mnt/UDISK/photo_viewer.json
            (cd "$app" && if [ "$mode" = view ]; then set -- -f /mnt/SDCARD/Pictures/Panorama.jpg; else set --; fi &&
                SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" KAVLON_FRAME_FILE="$sim/glimlens-$mode.png" \
                exec "$glimlens" "$@" >"$sim/glimlens-$mode.log" 2>&1) &
            pid=$!
            wait_for 5 test -e "$sim/glimlens-$mode.png"
            sleep 3
            kill "$pid" 2>/dev/null
            wait "$pid"
            echo "glimlens ended ($?); its $mode frame: $sim/glimlens-$mode.png"
        done
        echo "thumbnail cache: $(wc -c </mnt/SDCARD/Pictures/.kavlon_thumb.db) bytes;" \
            "settings written at exit: $(tr -d '\n\t' </mnt/UDISK/photo_viewer.json)"
    else
        (cd "$app" && SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" exec "$glimlens")
    fi
fi
