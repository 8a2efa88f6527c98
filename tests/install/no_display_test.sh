#!/usr/bin/env bash
# Started where no window can be opened (no display at all, or one nobody answers on), the
# app says so in one line starting "colorbook: " and ends with status 1, instead of Qt's page
# about platform plugins and an abort.
# Usage: no_display_test.sh COLORBOOK_BINARY
set -euo pipefail
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A display number with no server behind it.
for number in $(seq 1400 1499); do
    [ -e "/tmp/.X11-unix/X$number" ] || break
done
failed=0
for display in "" ":$number"; do
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
        ${display:+DISPLAY=$display} XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work" \
        timeout 60 "$binary" >"$work/stdout" 2>"$work/stderr" || status=$?
    echo "DISPLAY=${display:-(unset)}: status $status, stderr:"
    cat "$work/stderr"
    if [ "$status" -ne 1 ] || [ "$(wc -l <"$work/stderr")" -ne 1 ] ||
        ! grep -q '^colorbook: ' "$work/stderr" || [ -s "$work/stdout" ]; then
        echo "FAIL: expected status 1 and one line on stderr starting \"colorbook: \""
        failed=1
    fi
done
exit "$failed"
