# The music service, serving until the session ends (or /tmp/tunewell_quit
# exists); musicask sends it one request at a time. The sample card's Music
# folder is scanned and listed, and a track is added to the favourites
# (saved in /mnt/SDCARD/music_favorite.json). The player commands are only
# recorded for now.
music="$build/apps/music"
echo "--- tunewell, the music service, on the local socket \"musicservice\""
"$music/tunewell" >"$sim/tunewell.log" 2>&1 &
keep_running $!
wait_for 5 "$music/musicask" '{"cmd":"get_play_mode"}' >/dev/null
echo "play mode: $("$music/musicask" '{"cmd":"get_play_mode"}')"
"$music/musicask" '{"cmd":"set_play_dir","path":"/mnt/SDCARD/Music"}' >/dev/null
echo "the Music folder as tunewell lists it:"
"$music/musicask" '{"cmd":"get_dir_file_list"}'
"$music/musicask" -n '{"cmd":"add_to_favorite","path":"/mnt/SDCARD/Music/Chime.wav"}'
wait_for 5 test -e /mnt/SDCARD/music_favorite.json
echo "favourites saved: $(tr -d '\n\t' </mnt/SDCARD/music_favorite.json)"
