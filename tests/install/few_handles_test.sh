#!/usr/bin/env bash
# Started with too few file handles (ulimit -n), the app says so in one line starting
# "colorbook: " and ends with status 1, instead of an abort inside GLib or progress files that
# fail to read and show every picture as not done.
# Usage: few_handles_test.sh COLORBOOK_BINARY
set -euo pipefail
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
failed=0
for limit in 20 24; do
    status=0
    (ulimit -n "$limit" && XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime" \
        QT_QPA_PLATFORM=offscreen timeout 60 "$binary" >"$work/stdout" 2>"$work/stderr") ||
        status=$?
    echo "ulimit -n $limit: status $status, stderr:"
    cat "$work/stderr"
    if [ "$status" -ne 1 ] || [ "$(wc -l <"$work/stderr")" -ne 1 ] ||
        ! grep -q '^colorbook: .*ulimit -n' "$work/stderr" || [ -s "$work/stdout" ]; then
        echo "FAIL: expected status 1 and one line on stderr starting \"colorbook: \""
        failed=1
    fi
done
exit "$failed"
