# The Bluetooth manager on its two FIFOs, with the simulated device's
# stand-ins for the Bluetooth tools (sim/device/usr/bin, first in its search
# path). Requests are written as the launcher writes them, each ended by a
# NUL: a scan (stopped once the pad shows up), a connect of the speaker, the
# paired-device list and a ping; the answers are read from the result FIFO.
echo "--- pairwell, the Bluetooth manager, on /tmp/bluetooth_request and /tmp/bluetooth_result"
PATH="/usr/bin:$PATH" "$build/services/bluetooth/pairwell" -d >"$sim/pairwell.log" 2>&1 &
keep_running $!
wait_for 5 test -p /tmp/bluetooth_result
touch /tmp/bluetooth_ready
bt_request() { printf '%s\0' "$1" >/tmp/bluetooth_request; }
bt_answers() {
    dd if=/tmp/bluetooth_result iflag=nonblock bs=65536 count=1 2>/dev/null | sed 's/}{/}\n{/g'
    echo
}
bt_request "scan on"
wait_for 5 grep -q "scan existed dev 12:34:56:78:9A:02" "$sim/pairwell.log"
bt_request "scan off"
bt_request "connect 12:34:56:78:9A:01"
wait_for 5 grep -q "connecting 12:34:56:78:9A:01" "$sim/pairwell.log"
bt_request "getdevs"
bt_request "ping 12:34:56:78:9A:01"
wait_for 5 grep -q "ping\":" "$sim/pairwell.log"
echo "answers (scan, connect, paired devices, ping):"
bt_answers
echo "paired-device list /usr/kavlon/bluetooth_devices: $(tr -d '\n\t' </usr/kavlon/bluetooth_devices 2>/dev/null)"
