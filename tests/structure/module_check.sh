#!/usr/bin/env bash
# Fails when a module includes a header of a module its CMakeLists does not link, or when the
# modules' includes form a cycle: arrows point down only, and CMake shows every one.
# Usage: module_check.sh SOURCE_DIR
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}"

modules=()
for dir in src/runtime/*/ src/*/; do
    dir=${dir%/}
    [[ $dir == src/runtime || $dir == src/tools ]] && continue
    modules+=("$dir")
done

# Which module owns a header included by its bare name (the app's modules and the ad network).
declare -A owner
for dir in "${modules[@]}"; do
    [[ $dir == src/runtime/* ]] && continue
    for header in "$dir"/*.h "$dir"/*.h.in; do
        [[ -e $header ]] || continue
        name=$(basename "$header" .in)
        owner[$name]=$(basename "$dir")
    done
done

status=0
edges=""
for dir in "${modules[@]}"; do
    self=$(basename "$dir")
    # Every colorbook_<module> the module's CMakeLists names, its own target aside.
    linked=" $(grep -oE 'colorbook_[a-z]+' "$dir/CMakeLists.txt" | sed 's/^colorbook_//' |
        sort -u | tr '\n' ' ') "
    while IFS=: read -r file include; do
        target=""
        if [[ $include == */* ]]; then
            target=${include%%/*}
            [[ -d src/runtime/$target ]] || continue
        else
            target=${owner[$include]:-}
        fi
        [[ -z $target || $target == "$self" ]] && continue
        edges+="$self $target"$'\n'
        if [[ $linked != *" $target "* ]]; then
            echo "$file includes \"$include\" of the $target module, which $dir/CMakeLists.txt does not link"
            status=1
        fi
    done < <(grep -oE '^#include "[^"]+"' "$dir"/*.cpp "$dir"/*.h 2>/dev/null |
        sed -E 's/#include "([^"]+)"/\1/')
done

if ! printf '%s' "$edges" | sort -u | tsort >/dev/null 2>/tmp/module_check.$$; then
    echo "the modules include each other in a cycle:"
    grep -v '^tsort: -: input contains a loop:$' /tmp/module_check.$$ | sed 's/^tsort: /  /'
    status=1
fi
rm -f /tmp/module_check.$$
[[ $status == 0 ]] && echo "${#modules[@]} modules, every include linked, no cycle"
exit $status
