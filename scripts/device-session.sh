#!/bin/sh
# What runs inside the simulated device: the live settings record.
build=$1
statora="$build/settings/statora"
echo "simulated device: internal storage /mnt/UDISK, SD card /mnt/SDCARD"
ls /mnt/UDISK /mnt/SDCARD
if [ -x "$statora" ]; then
    "$statora"
else
    echo "statora is not built yet"
fi
