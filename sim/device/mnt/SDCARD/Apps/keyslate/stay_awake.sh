#!/bin/sh
# Scene script: no sleep while the scene is on
echo "scene stay_awake.sh: no sleep while the scene is on"
