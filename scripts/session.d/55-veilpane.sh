# The on-screen display daemon, until the session ends, on the host's
# stand-ins: a 1280x720 32-bit frame buffer in $sim/fb0 large enough for its
# four layer slots, the display driver recorded in $sim/disp.record (the
# session's fake driver would keep a long run's every request in its state),
# the 2D engine in memory (its commands in $sim/g2d.log) and the input grab
# recorded. Its built-in pictures are the sample ones in /usr/kavlon/osd,
# its font the host's DejaVu Sans; it logs to the system log, which the
# simulated device does not keep. A toast is posted as the launcher posts
# them, and shown on the toast layer.
osd=/usr/kavlon/osd
echo "--- veilpane, the on-screen display, on a frame buffer in $sim/fb0"
[ -e "$osd/regular.ttf" ] || cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$osd/regular.ttf"
rm -f "$sim/fb0" "$sim/disp.record" "$sim/g2d.log" "$sim/grab.record"
(cd "$osd" && KAVLON_FB="fake:1280x720x32,mem=24151040,file=$sim/fb0" KAVLON_DISP="record:$sim/disp.record" \
    KAVLON_G2D="fake:$sim/g2d.log" KAVLON_EVGRAB="record:$sim/grab.record" \
    exec "$build/services/osd/veilpane") &
keep_running $!
wait_for 5 grep -q "set channel=3" "$sim/disp.record"
printf '%s' '{"type":"info","id":"hello","message":"Hello from veilpane","duration":3000,"x":900,"y":60}' \
    >/tmp/kavlon_osd/osd_toast_msg
wait_for 5 test ! -e /tmp/kavlon_osd/osd_toast_msg
wait_for 5 grep -q "set channel=3 .* alpha=255 " "$sim/disp.record"
if grep -q "set channel=3 .* alpha=255 " "$sim/disp.record"; then
    echo "toast shown: the toast layer at alpha 255, turned by the 2D engine:"
    grep "^bitblt" "$sim/g2d.log" | tail -1
else
    echo "toast not shown"
fi

# The widget panel: the sample packages of /usr/kavlon/osd/widgets (a
# toggle, a slider and an uptime tile; their scripts note each run in
# $sim/widget-calls) placed by /usr/kavlon/osd/osdlayout.json. The panel is
# opened as pressward opens it, and its canvas and its turned layer are
# saved from the frame buffer as $sim/panel-canvas.png and
# $sim/panel-layer.png.
echo "--- veilpane's widget panel, opened"
panel_canvas=15761408 # frame-buffer slot 2: the 1280x720 canvas the panel is drawn in
panel_layer=7372800   # slot 0: the 720x1280 layer the 2D engine turns it into
save_slot() {         # OFFSET WIDTH HEIGHT FILE
    tail -c +$(($1 + 1)) "$sim/fb0" | head -c $(($2 * $3 * 4)) |
        ffmpeg -nostdin -v error -f rawvideo -pixel_format bgra -video_size "$2x$3" -i pipe:0 \
            -frames:v 1 -pix_fmt rgba -y "$4"
}
wait_for 5 test -s "$sim/widget-uptime"
touch /tmp/show_dezu
wait_for 5 test -e /tmp/kavlon_osd/dezu_show_up
wait_for 5 grep -q "set channel=2 .* alpha=255 " "$sim/disp.record"
# Shown whole: the next frame drawn and turned is the one saved.
turned() { grep -c "phys 0x5cf08000 " "$sim/g2d.log"; }
frames=$(turned)
wait_for 5 test "$(turned)" -gt "$frames"
save_slot $panel_canvas 1280 720 "$sim/panel-canvas.png"
save_slot $panel_layer 720 1280 "$sim/panel-layer.png"
echo "panel shown; the widgets' scripts ran:"
sort "$sim/widget-calls" | uniq -c
echo "saved: $sim/panel-canvas.png, $sim/panel-layer.png"
touch /tmp/hide_dezu
wait_for 5 test ! -e /tmp/kavlon_osd/dezu_show_up
