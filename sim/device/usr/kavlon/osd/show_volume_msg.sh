#!/bin/sh
# Stand-in for the device's volume message: notes the level shown.
echo "volume $1" >>/tmp/kavlon-sim/osd-messages
