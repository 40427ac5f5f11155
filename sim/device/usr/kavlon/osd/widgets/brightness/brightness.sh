#!/bin/sh
# Sample slider of the simulated device: "0" one step down, "1" one step
# up, no argument sets it up (7 of 10).
state=/tmp/kavlon-sim/widget-brightness
echo "brightness.sh ${1:-(start)}" >>/tmp/kavlon-sim/widget-calls
level=$(cut -d/ -f1 "$state" 2>/dev/null || echo 7)
case "${1:-}" in
0) [ "$level" -gt 0 ] && level=$((level - 1)) ;;
1) [ "$level" -lt 10 ] && level=$((level + 1)) ;;
*) [ -e "$state" ] || level=7 ;;
esac
echo "$level/10" >"$state"
