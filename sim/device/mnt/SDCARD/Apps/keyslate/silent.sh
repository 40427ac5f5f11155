#!/bin/sh
# Scene script: sound muted
echo "scene silent.sh: sound muted"
