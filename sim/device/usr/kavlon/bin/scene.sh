#!/bin/sh
# Simulated device: the scene switch script says what it was asked to do.
if [ "$1" = 1 ]; then
    echo "scene.sh: scenes on:" $(ls /usr/kavlon/scene)
else
    echo "scene.sh: scenes off"
fi
