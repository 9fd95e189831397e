#!/usr/bin/env bash
# Takes docs/screenshot.png: VelFrame over mpv playing a generated test
# pattern, under a private Xvfb with openbox.
# Usage: docs/screenshot.sh [path/to/velframe]   (needs mpv, xdotool, imagemagick)
set -euo pipefail
cd "$(dirname "$0")/.."
velframe=$(realpath "${1:-build/release/velframe}")
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x720x24 3>"$work/display" \
     >"$work/Xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do [[ -s "$work/display" ]] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
xsetroot -solid '#3a3f4b'
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1
# The player: a 960 x 540 window of a moving test pattern.
mpv --no-config --really-quiet --vo=x11 --no-border --geometry=960x540+160+90 --loop=inf \
    --title=player 'av://lavfi:testsrc2=size=960x540:rate=25' >"$work/mpv.log" 2>&1 &
pids+=($!)
xdotool search --sync --name player >/dev/null
sleep 1
# The frame, from a copy in a fresh folder (its settings live beside it), moved
# over the player's centre.
cp "$velframe" "$work/velframe"
"$work/velframe" >"$work/velframe.log" 2>&1 &
pids+=($!)
frame=$(xdotool search --sync --classname velframe | head -n1)
xdotool windowmove --sync "$frame" 362 150
sleep 2
import -window root docs/screenshot.png
echo "docs/screenshot.png"
