#!/usr/bin/env bash
# Runs SUITE against a headless Wayland compositor of its own: sway's headless backend with its
# software renderer, one 1280x720 output, no borders, and grim for screenshots. Sway refuses to
# run as root, so as root the compositor and the program run as the unprivileged user nobody.
# Skips (77), saying why, where sway, grim or Qt's Wayland platform is missing (./test
# installs them).
# With CLICK_TOOL in the environment (tests/desktop/wayland_click.cpp), a pointer is held
# on the seat from the start, so the program has one when a click comes.
# Usage: wayland_test.sh PROGRAM SUITE [ARGUMENTS...]
set -euo pipefail
program=$1
shift
skip() { echo "skipped: $*"; exit 77; }
for tool in sway swaymsg grim; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (./test installs it)"
done
find /usr/lib -path '*/qt6/plugins/platforms/libqwayland-generic.so' 2>/dev/null | grep -q . ||
    skip "Qt's Wayland platform is not installed (qt6-wayland; ./test installs it)"
as=()
if [ "$(id -u)" -eq 0 ]; then
    id nobody >/dev/null 2>&1 || skip "there is no unprivileged user nobody to run sway as"
    as=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir -m 700 "$work/runtime"
mkdir "$work/home" "$work/bin"
[ "${#as[@]}" -eq 0 ] || chown -R nobody "$work/runtime" "$work/home"
# A build tree nobody may not enter (a clone in root's home, say) is copied out: the program
# carries its artwork, and its sound library sits beside it.
runnable() {
    if "${as[@]}" test -x "$1"; then
        echo "$1"
        return
    fi
    cp "$1" "$work/bin/"
    cp "$(dirname "$1")"/libcolorbook-sound.so "$work/bin/" 2>/dev/null || true
    chmod -R a+rX "$work/bin"
    echo "$work/bin/$(basename "$1")"
}
program=$(runnable "$program")
[ -z "${CLICK_TOOL:-}" ] || CLICK_TOOL=$(runnable "$CLICK_TOOL")
cat >"$work/config" <<'CONFIG'
output HEADLESS-1 resolution 1280x720
default_border none
default_floating_border none
CONFIG
env -i PATH="$PATH" HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" WLR_BACKENDS=headless \
    WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 "${as[@]}" sway -c "$work/config" \
    >"$work/sway.log" 2>&1 &
sway=$!
trap 'kill "$sway" 2>/dev/null || true; wait "$sway" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do
    compgen -G "$work/runtime/sway-ipc.*" >/dev/null && [ -e "$work/runtime/wayland-1" ] && break
    kill -0 "$sway" 2>/dev/null || { cat "$work/sway.log"; echo "sway did not start"; exit 1; }
    sleep 0.1
done
held=
if [ -n "${CLICK_TOOL:-}" ]; then
    XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY=wayland-1 "${as[@]}" "$CLICK_TOOL" --hold &
    held=$!
fi
trap 'kill $held "$sway" 2>/dev/null || true; wait "$sway" 2>/dev/null || true; rm -rf "$work"' EXIT
export COLORBOOK_TEST_RUN_AS="${as[*]}" COLORBOOK_TEST_HOME="$work/home" COLORBOOK_TEST_PROGRAM="$program"
export XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY=wayland-1
SWAYSOCK=$(compgen -G "$work/runtime/sway-ipc.*")
export SWAYSOCK
QT_QPA_PLATFORM=offscreen "$@"
