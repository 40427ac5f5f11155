#!/bin/sh
# Sample tile of the simulated device: the time since start, once a second.
echo "uptime.sh (update)" >>/tmp/kavlon-sim/widget-calls
read -r seconds _ </proc/uptime
echo "up ${seconds%.*} s" >/tmp/kavlon-sim/widget-uptime
