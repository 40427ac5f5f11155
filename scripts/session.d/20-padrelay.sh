# The input daemon on its recording pad. No serial stick halves here: it
# waits for its ports.
echo "--- padrelay: virtual pad recorded in $sim/pad.record, log in $sim/padrelay.log"
"$build/services/input/padrelay" >"$sim/padrelay.log" 2>&1 &
keep_running $!
wait_for 5 grep -q UI_DEV_CREATE "$sim/pad.record"
cat "$sim/padrelay.log"
grep -q UI_DEV_CREATE "$sim/pad.record" 2>/dev/null &&
    echo "virtual pad created: $(grep UI_DEV_SETUP "$sim/pad.record")"
