#!/bin/sh
# A harmless stand-in emulator: it prints what it was started with.
{
  echo "sample emulator in $(pwd)"
  echo "NET_PARAM=${NET_PARAM-}"
  for arg in "$@"; do echo "argument: [$arg]"; done
} | tee -a /tmp/sample_launch.log
