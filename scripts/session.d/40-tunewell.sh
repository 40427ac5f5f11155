# The music service, serving until the session ends (or /tmp/tunewell_quit
# exists); musicask sends it one request at a time. The outside player is the
# host's stand-in, installed as /usr/kavlon/bin/mplayer (audio through SDL's
# dummy driver unless SDL_AUDIODRIVER names another). ffmpeg makes a few short
# tagged tracks with a cover on the sample card; the Music folder is scanned
# and listed, a track is added to the favourites (saved in
# /mnt/SDCARD/music_favorite.json) and played, then paused, sought, skipped
# and stopped. Then the on-screen display's music widget (its package in
# /usr/kavlon/osd/widgets/app_music, the font /usr/kavlon/res/full.ttf):
# its canvas is saved as PNG in $sim while lines written into its command
# FIFO, as the display daemon writes them, move its focus and act on
# playback.
music="$build/apps/music"
mkdir -p /usr/kavlon/bin
ln -sf "$music/standin_player" /usr/kavlon/bin/mplayer
widget=/usr/kavlon/osd/widgets/app_music
mkdir -p "$widget" /usr/kavlon/res
cp -r "$music/widget-package/." "$widget/"
[ -e /usr/kavlon/res/full.ttf ] || cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/kavlon/res/full.ttf
for track in "Morning Tone.mp3:Morning Tone:440" "Night Tone.flac:Night Tone:330"; do
    file=${track%%:*}
    rest=${track#*:}
    [ -e "/mnt/SDCARD/Music/$file" ] && continue
    ffmpeg -nostdin -v error -f lavfi -i "sine=frequency=${rest#*:}:sample_rate=48000:duration=6" \
        -f lavfi -i "testsrc=size=120x120:rate=1:duration=1" -frames:v 1 -map 0 -map 1 -c:v png \
        -disposition:v attached_pic -metadata "title=${rest%%:*}" -metadata "artist=Kavlon Sample Band" \
        -metadata "album=Simulated Device" "/mnt/SDCARD/Music/$file" </dev/null
done

# One member of the player's status, as get_play_status gives it.
player_says() {
    "$music/musicask" '{"cmd":"get_play_status"}' | tr -d '\n\t' |
        sed -n "s/.*\"$1\":[[:space:]]*\"\{0,1\}\([^\",]*\).*/\1/p"
}
status_is() { [ "$(player_says filename)" = "$1" ] && [ "$(player_says status)" = "$2" ]; }

# The widget: its canvas as the display daemon maps it, and its FIFO.
canvas=/tmp/kavlon_music/vfb_osd
osd_cmd=/tmp/kavlon_music/osd_cmd
# One line, as the display daemon writes it.
osd_says() { printf '%s\n' "$1" >"$osd_cmd"; }
# The canvas once a frame of the state now shown is in it (the dump flag
# goes with the next frame), as PNG.
save_widget() {
    touch /tmp/dump_widget_surface
    wait_for 5 test ! -e /tmp/dump_widget_surface
    ffmpeg -nostdin -v error -y -f rawvideo -pix_fmt bgra -s 540x260 -i "$canvas" -frames:v 1 "$sim/widget-$1.png"
    echo "widget $1: $2 (canvas saved as $sim/widget-$1.png)"
}
echo "--- tunewell, the music service, on the local socket \"musicservice\""
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$music/tunewell" >"$sim/tunewell.log" 2>&1 &
keep_running $!
wait_for 5 "$music/musicask" '{"cmd":"get_play_mode"}' >/dev/null
echo "play mode: $("$music/musicask" '{"cmd":"get_play_mode"}')"
echo "the music widget's canvas $canvas: $(wc -c <"$canvas") bytes, its command FIFO $osd_cmd"
save_widget idle "nothing played yet"
"$music/musicask" '{"cmd":"set_play_dir","path":"/mnt/SDCARD/Music"}' >/dev/null
echo "the Music folder as tunewell lists it:"
"$music/musicask" '{"cmd":"get_dir_file_list"}'
"$music/musicask" -n '{"cmd":"add_to_favorite","path":"/mnt/SDCARD/Music/Chime.wav"}'
wait_for 5 test -e /mnt/SDCARD/music_favorite.json
echo "favourites saved: $(tr -d '\n\t' </mnt/SDCARD/music_favorite.json)"

morning="/mnt/SDCARD/Music/Morning Tone.mp3"
"$music/musicask" -n "{\"cmd\":\"play_file_in_dir\",\"path\":\"$morning\"}"
wait_for 10 status_is "$morning" playing
echo "playing: $(player_says title) by $(player_says artist), $(player_says duration) s," \
    "cover $(wc -c </tmp/kavlon_music/music_cover.png 2>/dev/null || echo 0) bytes"
"$music/musicask" -n '{"cmd":"pause"}'
wait_for 5 status_is "$morning" paused
"$music/musicask" -n '{"cmd":"seek","ms":4000}'
wait_for 5 test "$(player_says position)" = 4
echo "$(player_says status) at $(player_says position) s"
"$music/musicask" -n '{"cmd":"resume"}'
wait_for 5 status_is "$morning" playing
"$music/musicask" -n '{"cmd":"next"}'
night="/mnt/SDCARD/Music/Night Tone.flac"
wait_for 10 status_is "$night" playing
echo "next: $(player_says title), $(player_says status)"
"$music/musicask" -n '{"cmd":"stop"}'
wait_for 5 status_is "$night" stopped
echo "after stop: $(player_says status)"

save_widget stopped "$(player_says title), $(player_says status)"
"$music/musicask" -n "{\"cmd\":\"play_file_in_dir\",\"path\":\"$morning\"}"
wait_for 10 status_is "$morning" playing
save_widget playing "$(player_says title), $(player_says status)"
osd_says enable
osd_says key_a
wait_for 5 status_is "$morning" paused
save_widget paused "enable, key_a: $(player_says status)"
osd_says key_a
wait_for 5 status_is "$morning" playing
osd_says right
osd_says key_a
wait_for 10 status_is "$night" playing
save_widget next "key_a, right, key_a: $(player_says title), $(player_says status)"
osd_says up
osd_says right
wait_for 5 test "$(player_says position)" -ge 5
save_widget seek "up, right: $(player_says title) at $(player_says position) s"
osd_says disable
"$music/musicask" -n '{"cmd":"stop"}'
wait_for 5 status_is "$night" stopped
