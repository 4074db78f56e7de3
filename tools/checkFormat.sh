#!/usr/bin/env bash
# usage: checkFormat.sh ROOT
# Lists the C++ files under ROOT's src, tests, fuzz, bench and tools that clang-format, with
# ROOT's .clang-format, would change; exits 1 when there is any, 2 when it cannot check.
set -uo pipefail
root=${1:-}
if [ -z "$root" ] || [ ! -f "$root/.clang-format" ]; then
    echo "usage: checkFormat.sh ROOT (a folder with a .clang-format)" >&2
    exit 2
fi
if ! command -v clang-format >/dev/null 2>&1; then
    echo "clang-format is not installed" >&2
    exit 2
fi
cd "$root" || exit 2
mapfile -d '' files < <(find src tests fuzz bench tools -type f \( -name '*.cpp' -o -name '*.h' \) -print0 2>/dev/null | sort -z)
[ ${#files[@]} -eq 0 ] && exit 0
# --dry-run names each place to change as FILE:LINE:COL: warning; one line a file is enough.
bad=$(clang-format --dry-run "${files[@]}" 2>&1 >/dev/null | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning.*/\1/p' | sort -u)
if [ -n "$bad" ]; then
    printf '%s\n' "$bad"
    echo "$(printf '%s\n' "$bad" | wc -l) file(s) not formatted: run clang-format -i on them"
    exit 1
fi
exit 0
