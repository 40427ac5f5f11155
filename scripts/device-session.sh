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
xqv="$build/tools/wlan/xqv"
if [ -x "$xqv" ]; then
    "$xqv" help
fi
