#!/bin/sh
# The format check passes a tree in the project's style and fails one with a
# file out of it, naming the file.
set -eu
top=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/scripts"
cp "$top/.clang-format" "$work/"
cp "$top/scripts/check-format.sh" "$work/scripts/"
cd "$work"
git init -q .
printf 'int main() {\n    return 0;\n}\n' >good.cpp
git add .clang-format good.cpp
scripts/check-format.sh
printf 'int  main( ){return 0;}\n' >bad.cpp
git add bad.cpp
if scripts/check-format.sh 2>err.txt; then
    echo "a file out of style passed the check" >&2
    exit 1
fi
grep -q "bad.cpp" err.txt
! grep -q "good.cpp" err.txt
