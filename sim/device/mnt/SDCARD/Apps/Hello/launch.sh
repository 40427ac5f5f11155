#!/bin/sh
# A harmless sample application: it prints where it runs.
echo "sample application in $(pwd)" | tee -a /tmp/sample_launch.log
