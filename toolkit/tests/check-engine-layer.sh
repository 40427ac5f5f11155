#!/bin/sh
# check-engine-layer.sh OBJECT... -- NAME...: none of the objects defines any
# of the names (C++ names, matched without their parameter lists), so a
# program family linking the engine defines its own forms of them.
objects=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    objects="$objects $1"
    shift
done
shift
# shellcheck disable=SC2086
defined=$(nm -C --defined-only $objects | sed -e 's/^[0-9a-fA-F]* [^ ] //' -e 's/(.*//') || exit 1
status=0
for s in "$@"; do
    if printf '%s\n' "$defined" | grep -qx "$s"; then
        echo "the engine defines $s"
        status=1
    fi
done
exit $status
