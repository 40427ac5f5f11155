#!/bin/sh
# check-unresolved.sh LIBRARY SYMBOL...: the library defines none of the named
# symbols (plain or C++ names), leaving them to the program that loads it, and
# needs neither SDL nor libstatora by itself.
# check-unresolved.sh --objects OBJECT... -- SYMBOL...: the objects define
# none of the named symbols, leaving them to the layer linked beside them.
if [ "$1" = "--objects" ]; then
    shift
    files=""
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        files="$files $1"
        shift
    done
    shift
    nmflags="-C --defined-only"
    what="the objects"
else
    files=$1
    shift
    nmflags="-DC --defined-only"
    what=$files
fi
# shellcheck disable=SC2086
defined=$(nm $nmflags $files) || exit 1
status=0
for s in "$@"; do
    if printf '%s\n' "$defined" | grep -Eq "[[:space:]]$s(\(|\$)"; then
        echo "$what define $s"
        status=1
    fi
done
[ "$what" = "the objects" ] && exit $status
needed=$(objdump -p "$files" | awk '$1 == "NEEDED" {print $2}')
for n in $needed; do
    case $n in
    libSDL2*|libstatora*)
        echo "$files needs $n itself"
        status=1
        ;;
    esac
done
exit $status
