#!/bin/sh
# Sample toggle of the simulated device: "toggle" turns its switch over,
# no argument sets it up (off).
state=/tmp/kavlon-sim/widget-wifi
echo "wifi.sh ${1:-(start)}" >>/tmp/kavlon-sim/widget-calls
case "${1:-}" in
toggle) if [ "$(cat "$state" 2>/dev/null)" = 1 ]; then echo 0 >"$state"; else echo 1 >"$state"; fi ;;
*) [ -e "$state" ] || echo 0 >"$state" ;;
esac
