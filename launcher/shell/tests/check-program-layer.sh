#!/bin/sh
# check-program-layer.sh PROGRAM: the program holds the launcher's language
# functions, takes the string table from libstatora, and holds nothing of the
# toolkit's program layer (its table and the functions only that layer has).
prog=$1
defined=$(nm -C --defined-only "$prog" | sed -e 's/^[0-9a-fA-F]* [^ ] //' -e 's/(.*//') || exit 1
status=0
for s in initLang getLangStr getLangList readLangFile genShortLangFile; do
    if ! printf '%s\n' "$defined" | grep -qx "$s"; then
        echo "$prog lacks $s"
        status=1
    fi
done
# A dynamic symbol of the program: bound to libstatora's table.
if ! nm -D "$prog" | grep -qw gDefaultStrs; then
    echo "$prog does not take gDefaultStrs from libstatora"
    status=1
fi
for s in gDefaultStringList getLangIndex getLangIndexNum getDefLang; do
    if printf '%s\n' "$defined" | grep -qx "$s"; then
        echo "$prog holds the toolkit's $s"
        status=1
    fi
done
exit $status
