#!/bin/sh
# What runs inside the simulated device: the settings document is loaded into
# the live settings record (as the launcher does at start), the input daemon
# padrelay runs on its recording back end, and the record is shown.
build=$1
statora="$build/settings/statora"
settrove="$build/settings/settrove"
loadsettings="$build/settings/loadsettings"
padrelay="$build/services/input/padrelay"

# The host's stand-ins for the device's drivers, chosen by name (see
# settings/include/statora/backend.h); their state lives under $sim.
sim=/tmp/kavlon-sim
mkdir -p "$sim"
export KAVLON_PAD="record:$sim/pad.record"
export KAVLON_DISP="fake:$sim/disp.state"
export KAVLON_MIXER="fake:$sim/mixer.state"

echo "simulated device: internal storage /mnt/UDISK, SD card /mnt/SDCARD"
ls /mnt/UDISK /mnt/SDCARD
echo "--- settings document (settrove)"
"$settrove"
echo "--- settings record after the start-up load (statora)"
"$loadsettings" || echo "the settings record cannot be attached"
"$statora"

echo "--- padrelay: virtual pad recorded in $sim/pad.record, log in $sim/padrelay.log"
"$padrelay" >"$sim/padrelay.log" 2>&1 &
padrelay_pid=$!
tries=0
while [ $tries -lt 50 ] && ! grep -q UI_DEV_CREATE "$sim/pad.record" 2>/dev/null; do
    sleep 0.1
    tries=$((tries + 1))
done
cat "$sim/padrelay.log"
grep -q UI_DEV_CREATE "$sim/pad.record" 2>/dev/null && echo "virtual pad created: $(grep UI_DEV_SETUP "$sim/pad.record")"

# The Bluetooth RF test tools, against the fake controller of the simulated
# device (the seqpacket HCI back end).
bt="$build/tools/bt"
if [ -x "$bt/btfakehci" ]; then
    mkdir -p /tmp/btfake
    "$bt/btfakehci" /tmp/btfake >/dev/null &
    fakehci=$!
    tries=0
    while [ ! -S /tmp/btfake/hci0 ] && [ "$tries" -lt 50 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    echo "btbench get_fwv and btdutmode -i hci0 on the fake Bluetooth controller:"
    KAVLON_HCI=seqpacket:/tmp/btfake "$bt/btbench" get_fwv
    KAVLON_HCI=seqpacket:/tmp/btfake "$bt/btdutmode" -i hci0 2>/dev/null
    kill "$fakehci"
    wait "$fakehci" 2>/dev/null
fi

# No serial stick halves here: padrelay waits for its ports. An interactive
# session runs until Ctrl-C; otherwise it ends here.
if [ -t 0 ]; then
    echo "--- the simulated device runs; Ctrl-C ends it"
    trap 'kill "$padrelay_pid" 2>/dev/null' INT TERM
    wait "$padrelay_pid"
else
    kill "$padrelay_pid"
    wait "$padrelay_pid" 2>/dev/null
fi
exit 0
