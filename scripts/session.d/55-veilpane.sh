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
