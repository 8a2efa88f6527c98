#!/usr/bin/env bash
# Runs a suite of the program's real window on an X server of its own (Xvfb), where xdotool
# clicks as a child would. Skips (77) where either is missing; ./test installs both.
# Usage: x11_test.sh SUITE [ARGUMENTS...]
set -euo pipefail
for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed (./test installs it)"
        exit 77
    fi
done
# Tall enough for an upright window of 720x1280.
display=$((200 + RANDOM % 400))
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1600x1600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb did not start"; exit 1; }
    sleep 0.1
done
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@"
