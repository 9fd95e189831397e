#!/bin/sh
# The Wine prefix of a test run: "make" makes it afresh (Wine's first start in
# a new prefix takes tens of seconds, so the run does it once), "end" ends its
# server and removes it.
#     wine-prefix.sh make|end PREFIX WINE WINESERVER
set -eu
action=$1 prefix=$2 wine=$3 wineserver=$4
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true
rm -rf "$prefix"
if [ "$action" = make ]; then
    "$wine" wineboot -i
    "$wineserver" -w
    test -f "$prefix/system.reg"
fi
