# The photo viewer over the sample card's Pictures folder (run_media_app):
# the thumbnail grid, the list, then Panorama.jpg full-screen; the
# thumbnails it makes stay in /mnt/SDCARD/Pictures/.kavlon_thumb.db.
glimlens="$build/apps/photos/glimlens"
if [ -x "$glimlens" ] && [ -d "$build/apps/photos/glimlens-folder/skin" ]; then
    echo "--- glimlens, the photo viewer, over /mnt/SDCARD/Pictures"
    run_media_app glimlens "$glimlens" "$build/apps/photos/glimlens-folder" /mnt/SDCARD/Pictures \
        /mnt/UDISK/photo_viewer.json view Panorama.jpg "thumbnail cache"
fi
