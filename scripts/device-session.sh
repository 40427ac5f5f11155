#!/bin/sh
# What runs inside the simulated device: the settings document and the live
# settings record (all zero until a program loads the document).
build=$1
statora="$build/settings/statora"
settrove="$build/settings/settrove"
echo "simulated device: internal storage /mnt/UDISK, SD card /mnt/SDCARD"
ls /mnt/UDISK /mnt/SDCARD
[ -x "$settrove" ] && "$settrove"
if [ -x "$statora" ]; then
    "$statora"
else
    echo "statora is not built yet"
fi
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
