#!/bin/sh
# check-unresolved.sh LIBRARY SYMBOL...: the library defines none of the named
# symbols (plain or C++ names), leaving them to the program that loads it, and
# needs neither SDL nor libstatora by itself.
lib=$1
shift
defined=$(nm -DC --defined-only "$lib") || exit 1
status=0
for s in "$@"; do
    if printf '%s\n' "$defined" | grep -Eq "[[:space:]]$s(\(|\$)"; then
        echo "$lib defines $s"
        status=1
    fi
done
needed=$(objdump -p "$lib" | awk '$1 == "NEEDED" {print $2}')
for n in $needed; do
    case $n in
    libSDL2*|libstatora*)
        echo "$lib needs $n itself"
        status=1
        ;;
    esac
done
exit $status
