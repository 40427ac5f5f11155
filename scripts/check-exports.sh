#!/bin/sh
# check-exports.sh [-C] LIBRARY SYMBOL...: every symbol is exported unmangled.
# With -C the names are C++ names, matched without their parameter lists.
demangle=
if [ "$1" = "-C" ]; then
    demangle=-C
    shift
fi
lib=$1
shift
# Each line is "ADDRESS TYPE NAME"; the address is 8 or 16 digits wide, and a
# demangled name may hold blanks.
syms=$(nm -D $demangle --defined-only "$lib" | sed -e 's/^[0-9a-fA-F]* [^ ] //' -e 's/(.*//') || exit 1
status=0
for s in "$@"; do
    if ! printf '%s\n' "$syms" | grep -qx "$s"; then
        echo "$lib does not export $s"
        status=1
    fi
done
exit $status
