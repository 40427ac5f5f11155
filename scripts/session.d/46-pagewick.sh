# The book reader over the sample card's Books folder, started in its
# program folder (the toolkit's skin and font with the photo viewer's and
# the reader's images, from the build) as the launcher starts apps. The
# sample books (PDFs, an EPUB, a CBZ, a text file and a damaged PDF) are
# written by pagewick_samples at the session's start. Headless it runs three
# times for a few seconds, each time keeping its last frame
# (KAVLON_FRAME_FILE): the cover grid, then the list (the settings file asks
# for list mode), then Welcome.pdf's first page in the page view ("-f"); the
# covers it makes stay in /mnt/SDCARD/Books/.kavlon_thumb.db. In a window it
# runs until it is left with the back key.
pagewick="$build/apps/reader/pagewick"
folder="$build/apps/reader/pagewick-folder"
app=/mnt/SDCARD/Apps/pagewick
if [ -x "$pagewick" ] && [ -d "$folder/skin" ] && [ -x "$build/apps/reader/pagewick_samples" ]; then
    echo "--- pagewick, the book reader, over /mnt/SDCARD/Books"
    "$build/apps/reader/pagewick_samples" /mnt/SDCARD/Books
    mkdir -p "$app"
    cp -r "$folder/skin" "$folder/regular.ttf" "$folder/full.ttf" "$app/"
    if [ "${SDL_VIDEODRIVER:-}" = offscreen ]; then
        for mode in grid list page; do
            [ "$mode" = list ] && printf '{"list_mode": 1}' >/mnt/UDISK/book_reader.json
            (cd "$app" && if [ "$mode" = page ]; then set -- -f /mnt/SDCARD/Books/Welcome.pdf; else set --; fi &&
                SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" KAVLON_FRAME_FILE="$sim/pagewick-$mode.png" \
                exec "$pagewick" "$@" >"$sim/pagewick-$mode.log" 2>&1) &
            pid=$!
            wait_for 5 test -e "$sim/pagewick-$mode.png"
            sleep 3
            kill "$pid" 2>/dev/null
            wait "$pid"
            echo "pagewick ended ($?); its $mode frame: $sim/pagewick-$mode.png"
        done
        echo "cover cache: $(wc -c </mnt/SDCARD/Books/.kavlon_thumb.db) bytes;" \
            "settings written at exit: $(tr -d '\n\t' </mnt/UDISK/book_reader.json)"
    else
        (cd "$app" && SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" exec "$pagewick")
    fi
fi
