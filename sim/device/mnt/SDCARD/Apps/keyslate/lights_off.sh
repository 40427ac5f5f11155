#!/bin/sh
# Scene script: the LEDs switched off
echo "scene lights_off.sh: the LEDs switched off"
