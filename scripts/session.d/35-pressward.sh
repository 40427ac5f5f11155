# The key and power daemon. The simulated device has no keys, battery,
# display or sound card: its input devices are FIFOs in /dev/input (the
# files back end), none at start. One is made and a volume-up key sent
# through it: the record's volume moves and the stand-in message script
# notes the level in $sim/osd-messages.
echo "--- pressward: keys and power, input devices in /dev/input"
mkdir -p /dev/input
KAVLON_EVDEV=files "$build/services/pressward/pressward" >"$sim/pressward.log" 2>&1 &
pressward=$!
keep_running $pressward
wait_for 5 sh -c "ls -l /proc/$pressward/fd | grep -q inotify"
mkfifo /dev/input/event0
wait_for 5 sh -c "ls -l /proc/$pressward/fd | grep -q /dev/input/event0"
echo "volume before a volume-up key: $("$build/settings/statora" vol 2>/dev/null)"
# Two 24-byte events, time zero: key 115 (volume up) pressed, then released.
printf '\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\001\000\163\000\001\000\000\000' \
    >/dev/input/event0
printf '\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\001\000\163\000\000\000\000\000' \
    >/dev/input/event0
wait_for 5 test -s "$sim/osd-messages"
echo "after it: $("$build/settings/statora" vol 2>/dev/null); message script: $(cat "$sim/osd-messages" 2>/dev/null)"
