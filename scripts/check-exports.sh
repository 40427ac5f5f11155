#!/bin/sh
# check-exports.sh LIBRARY SYMBOL...: every symbol is exported unmangled.
lib=$1
shift
syms=$(nm -D --defined-only "$lib" | awk '{print $NF}') || exit 1
status=0
for s in "$@"; do
    if ! printf '%s\n' "$syms" | grep -qx "$s"; then
        echo "$lib does not export $s"
        status=1
    fi
done
exit $status
