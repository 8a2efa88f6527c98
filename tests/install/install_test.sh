#!/usr/bin/env bash
# Installs into a temporary prefix, checks every installed file, and starts the installed
# binary offscreen on a private data folder: it must run past the intro and make its
# progress files there, with nothing on stderr but its own log lines.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
for f in bin/colorbook share/applications/colorbook.desktop \
         share/metainfo/io.github.colorbook.colorbook.metainfo.xml \
         share/icons/hicolor/scalable/apps/colorbook.svg \
         share/icons/hicolor/16x16/apps/colorbook.png share/icons/hicolor/256x256/apps/colorbook.png \
         share/man/man1/colorbook.1.gz share/doc/colorbook/copyright \
         share/doc/colorbook/changelog.Debian.gz; do
    [ -e "$work/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
# The sound library, in the library folder the build was configured for.
find "$work/prefix" -path '*/colorbook/plugins/libcolorbook-sound.so' | grep -q . ||
    { echo "not installed: the sound library"; exit 1; }
# Run from elsewhere, so nothing of the build or source tree can be found by accident.
cd "$work"
status=0
XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=offscreen \
    timeout 4 "$work/prefix/bin/colorbook" 2>"$work/stderr" || status=$?
[ "$status" -eq 124 ] || { echo "the installed app ended early with status $status"; cat "$work/stderr"; exit 1; }
for n in $(seq 1 30); do
    [ "$(cat "$work/data/Colorbook/p$n.txt")" = 0 ] || { echo "p$n.txt missing or wrong"; exit 1; }
done
if grep -v -E '^(data p[0-9]+ sudah ada)?$' "$work/stderr"; then
    echo "unexpected output on stderr (above)"
    exit 1
fi
echo "installed app ran past its intro and made its 30 progress files"
