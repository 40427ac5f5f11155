#!/bin/sh
# Scene script: the fastest CPU setting
echo "scene performance.sh: the fastest CPU setting"
