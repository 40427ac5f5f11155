# The book reader over the sample card's Books folder (run_media_app). The
# sample books (PDFs, an EPUB, a CBZ, a text file and a damaged PDF) are
# written by pagewick_samples first. The cover grid, the list, then
# Welcome.pdf's first page in the page view; the covers it makes stay in
# /mnt/SDCARD/Books/.kavlon_thumb.db.
pagewick="$build/apps/reader/pagewick"
folder="$build/apps/reader/pagewick-folder"
if [ -x "$pagewick" ] && [ -d "$folder/skin" ] && [ -x "$build/apps/reader/pagewick_samples" ]; then
    echo "--- pagewick, the book reader, over /mnt/SDCARD/Books"
    "$build/apps/reader/pagewick_samples" /mnt/SDCARD/Books
    run_media_app pagewick "$pagewick" "$folder" /mnt/SDCARD/Books /mnt/UDISK/book_reader.json page Welcome.pdf \
        "cover cache"
fi
