#!/bin/sh
# Scene script: the screen dimmed
echo "scene dim.sh: the screen dimmed"
