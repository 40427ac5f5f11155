#!/bin/sh
# Scene script: Wi-Fi switched off
echo "scene wifi_off.sh: Wi-Fi switched off"
