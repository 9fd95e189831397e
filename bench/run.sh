#!/usr/bin/env bash
# Builds the benchmarks without sanitizers (Release, build/bench), starts a
# private 7680 x 4320 Xvfb and prints start-up time and memory against a
# minimal Qt 6 program, the cost of the colour-key shape, and idle activity.
# Figures only: nothing here passes or fails on a timing.
# Usage: bench/run.sh [startup] [colorkey] [idle]   (all three by default)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --test
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELFRAME_SANITIZE=OFF \
      -DVELFRAME_TESTS=OFF -DVELFRAME_BENCH=ON >/dev/null
cmake --build build/bench --target velframe minimal_qt bench_startup bench_colorkey bench_idle bench_version

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
# Xvfb picks a free display and writes its number to descriptor 3.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 7680x4320x24 3>"$work/display" \
     >"$work/Xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do
    [[ -s "$work/display" ]] && break
    sleep 0.05
done
[[ -s "$work/display" ]] || { cat "$work/Xvfb.log"; echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

benches=("$@")
[[ ${#benches[@]} -eq 0 ]] && benches=(startup colorkey idle version)
echo "VelFrame benchmarks ($(nproc) cores, Release, Xvfb 7680x4320x24, no window manager)"
for bench in "${benches[@]}"; do
    echo
    case "$bench" in
        startup) build/bench/bench/bench_startup "${STARTUP_RUNS:-15}" ;;
        colorkey) build/bench/bench/bench_colorkey ;;
        idle) build/bench/bench/bench_idle "${IDLE_SECONDS:-10}" ;;
        version) build/bench/bench/bench_version ;;
        *) echo "unknown benchmark: $bench (startup, colorkey, idle, version)" >&2; exit 1 ;;
    esac
done
