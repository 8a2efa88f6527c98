#!/usr/bin/env bash
# What a distribution would check before shipping, on the family package built as the README
# tells a parent (scripts/package): it passes lintian with no error or warning and with every
# hardening flag in place; it holds no advert network (the simulated network's test advert is
# not in its binary, while this build's has it) and its metainfo rates no advertising; the
# desktop entry and the AppStream metadata that `cmake --install` puts down pass
# desktop-file-validate and appstreamcli --pedantic without a single remark; the changelog,
# the package and the metainfo agree on the version; and this build's rating follows its own
# advert setting.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
for tool in lintian desktop-file-validate appstreamcli dpkg-shlibdeps dpkg-parsechangelog; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed (./test installs it)"
        exit 77
    fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

echo "== scripts/package (the family package)"
"$source/scripts/package" "$work/family" >"$work/package.log" 2>&1 ||
    { cat "$work/package.log"; exit 1; }
debs=("$work"/family/deb/*.deb)
[ "${#debs[@]}" -eq 1 ] || { echo "scripts/package made ${#debs[@]} packages: ${debs[*]}"; exit 1; }
deb=${debs[0]}

echo "== lintian --pedantic -I $(basename "$deb")"
# Lintian says so when it runs as root (CI does); that is not a finding about the package.
lintian --pedantic -I "$deb" 2>&1 | grep -v '^running with root privileges' | tee "$work/lintian" || true
grep -E '^[EW]: ' "$work/lintian" >/dev/null && fail "lintian reports errors or warnings (above)"
grep -E '^I: .* hardening-' "$work/lintian" >/dev/null && fail "the binary lacks a hardening flag (above)"

cmake --install "$build" --prefix "$work/prefix" >/dev/null
desktop=$work/prefix/share/applications/colorbook.desktop
metainfo=$work/prefix/share/metainfo/io.github.colorbook.colorbook.metainfo.xml

echo "== desktop-file-validate colorbook.desktop"
desktop-file-validate "$desktop" 2>&1 | tee "$work/desktop" || true
[ -s "$work/desktop" ] && fail "desktop-file-validate has remarks (above)"

# Remarks are lines "E:", "W:", "I:" or "P:" (pedantic); success is said on a line of its own.
validate_metainfo() {
    echo "== appstreamcli $* --pedantic --no-net"
    appstreamcli "$@" --pedantic --no-net --no-color 2>&1 | tee "$work/appstream" || true
    grep -E '^ *[EWIP]: ' "$work/appstream" >/dev/null && fail "appstreamcli $1 has remarks (above)"
    grep -F 'Validation was successful.' "$work/appstream" >/dev/null ||
        fail "appstreamcli $1 did not succeed"
}
validate_metainfo validate "$metainfo"
validate_metainfo validate-tree "$work/prefix"

version=$(dpkg-deb -f "$deb" Version)
changelog=$(dpkg-parsechangelog -l "$source/packaging/changelog" -S Version)
release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
echo "== versions: package $version, changelog $changelog, newest AppStream release $release"
[ "$changelog" = "$version" ] || fail "the changelog's newest entry is $changelog, the package $version"
[ "$release" = "${version%-*}" ] || fail "the newest AppStream release is $release, the program ${version%-*}"

echo "== no advert network in the family package"
dpkg-deb -x "$deb" "$work/unpacked"
# The simulated network's test advert, as Qt keeps a string literal: UTF-16.
advert=$(printf 'TEST ADVERT' | sed 's/./&\\x00/g')
holds_advert() { LC_ALL=C grep -qaP -- "$advert" "$1"; }
holds_advert "$work/unpacked/usr/bin/colorbook" && fail "the family package's binary holds the simulated network"
network=$(sed -n 's/^COLORBOOK_AD_NETWORK:[A-Z]*=//p' "$build/CMakeCache.txt")
if [ "$network" = simulated ]; then
    holds_advert "$build/colorbook" || fail "this build's binary lacks the simulated network the check looks for"
fi

echo "== content rating: the family package and this build ($network)"
rating() { tr -d '\n' <"$1" | grep -o '<content_rating.*</content_rating>\|<content_rating[^>]*/>'; }
family_metainfo=$work/unpacked/usr/share/metainfo/io.github.colorbook.colorbook.metainfo.xml
for setting in "none:$family_metainfo" "$network:$metainfo"; do
    got=$(rating "${setting#*:}")
    echo "${setting%%:*}: $got"
    case ${setting%%:*} in
    simulated) [[ $got == *'<content_attribute id="money-advertising">mild</content_attribute>'* ]] ||
        fail "a build with test adverts does not declare advertising" ;;
    none) [ "$got" = '<content_rating type="oars-1.1"/>' ] ||
        fail "a build without adverts declares content" ;;
    esac
done
validate_metainfo validate "$family_metainfo"

[ "$failed" -eq 0 ] && echo "the package, desktop entry and metainfo pass every check"
exit "$failed"
