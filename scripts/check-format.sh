#!/bin/sh
# Fails when a C or C++ source differs from the project's clang-format style
# (.clang-format), naming each file that does: the tracked sources in a
# checkout, every source outside the build trees otherwise.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files=$(git ls-files '*.c' '*.cc' '*.cpp' '*.h' '*.hpp')
else
    # Not a checkout: every source outside the build trees.
    files=$(find . -path ./build -prune -o -type f \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' \
        -o -name '*.h' -o -name '*.hpp' \) -print | sed 's|^\./||')
fi
[ -n "$files" ] || exit 0
# shellcheck disable=SC2086
if ! clang-format --dry-run --Werror $files 2>/dev/null; then
    echo "check-format: these files are not in the project's style (run clang-format -i on them):" >&2
    for f in $files; do
        clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || echo "  $f" >&2
    done
    exit 1
fi
