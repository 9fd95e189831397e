#!/usr/bin/env bash
# Builds the benchmarks without sanitizers (Release, build/bench), starts a
# private 7680 x 4320 Xvfb and prints start-up time and memory against a
# minimal Qt 6 program, the cost of the colour-key shape, idle activity, the
# version lookup, layout loading and saving, and the cost of a drag step of
# the hole timed and counted in instructions, and the cost of fitting the hole
# to a moving picture, the memory of the shown frame at four sizes, the
# full-screen switch on two screen sizes, a start-up profile (callgrind), and
# the Windows program's start-up and memory under Wine against a minimal Win32
# program (skipped without mingw-w64 and Wine).
# Figures only: nothing here passes or fails on a timing.
# Usage: bench/run.sh [startup] [colorkey] [idle] [version] [layout] [drag]
#                     [drag-instructions] [fit] [wayland] [memory] [fullscreen]
#                     [startup-profile] [wine]  (all of them by default)
# drag takes about ten minutes, drag-instructions (under callgrind) about five.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --bench
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELFRAME_SANITIZE=OFF \
      -DVELFRAME_TESTS=OFF -DVELFRAME_BENCH=ON >/dev/null
cmake --build build/bench --target velframe minimal_qt bench_startup bench_colorkey bench_idle \
      bench_version layout_bench drag_bench fit_bench bench_wayland bench_memory bench_fullscreen \
      startup_profile bench_wine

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

# The instructions of one applied drag step, counted by callgrind: the
# benchmark dumps each step on its own as "<kind> <width>x<height>". Prints the
# median and mean per kind and size, and the ratio of the largest frame's
# median to the smallest's.
drag_instructions() {
    valgrind --tool=callgrind --collect-atstart=no --combine-dumps=yes \
        --callgrind-out-file="$work/drag.callgrind" build/bench/bench/drag_bench \
        >"$work/drag.out" 2>"$work/drag.err" ||
        { cat "$work/drag.err" >&2; echo "drag_bench failed under callgrind" >&2; return 1; }
    grep -q mismatch "$work/drag.out" && grep mismatch "$work/drag.out"
    echo "instructions of one applied drag step (callgrind; handler + relayout + caption font + window shape)"
    awk '/^desc: Trigger: Client Request: / { sub(/^desc: Trigger: Client Request: /, ""); name = $0 }
         /^summary: / { if (name != "" && name != "not applied") print name, $2; name = "" }' \
        "$work/drag.callgrind" | sort -k1,1 -k2,2V -k3,3n |
    awk 'function flush() {
             if (n == 0) return
             med = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
             printf "%-6s %-10s %9d %9d %9d %6d\n", kind, size, med, sum / n, v[n], n
             if (!(kind in first)) first[kind] = med
             last[kind] = med; lastsize = size; order[kind] = 1
         }
         BEGIN { printf "%-6s %-10s %9s %9s %9s %6s\n", "kind", "frame", "median", "mean", "max", "steps" }
         $1 != kind || $2 != size { flush(); kind = $1; size = $2; n = 0; sum = 0 }
         { v[++n] = $3; sum += $3 }
         END {
             flush()
             printf "ratio of the median, %s / smallest:", lastsize
             for (k in order) printf "  %s %.2f", k, last[k] / first[k]
             printf "\n"
         }' "-"
}

# Start-up of velframe and of the minimal Qt program under callgrind, exec to
# the shown, idle window: the instructions by cause, then the program's
# objects and its heaviest functions.
profile_summary() { # callgrind file
    callgrind_annotate --inclusive=yes --threshold=100 "$1" 2>/dev/null |
    awk -v total="$(awk '/^summary:/ { print $2 }' "$1")" '
        function add(cause, pattern) { causes[++n] = cause; patterns[n] = pattern }
        BEGIN {
            add("dynamic loading and relocation (ld.so), before main()", "_dl_start |_dl_start_user")
            add("main(): the program from its entry on", "^ *[0-9,]+ .*\\(below main\\)")
            add("  QApplication: platform plugin (xcb) and its connection", "QXcbIntegration::QXcbIntegration")
            add("  QApplication: the whole constructor", "QApplication::QApplication")
            add("  fonts: fontconfig init and font database", "QFontconfigDatabase::populateFontDatabase")
            add("  fonts: fontconfig matching (FcFontMatch/FcFontSort)", "FcFontRenderPrepare |FcFontSort |FcFontMatch ")
            add("  the frame form: creation (TFormFrame)", "vel::TFormFrame::TFormFrame")
            add("  the about box: creation (TFormFrameAboutBox)", "vel::TFormFrameAboutBox::TFormFrameAboutBox")
            add("  settings: the layout and the recent list read", "vel::TFormFrame::LoadLayout|vel::ReadRecentFiles")
            add("  text shaping (harfbuzz): label widths", "QTextEngine::shapeText\\(")
            add("  caption glyph masks (none in the normal look)", "CaptionMaskFor")
            add("  first show: QWidget::setVisible", "QWidget::setVisible")
            add("  painting: QWidget backing store flush/repaint", "QWidgetRepaintManager::sync\\(")
        }
        { for (i = 1; i <= n; ++i) if (!(i in seen) && $0 ~ patterns[i]) {
              gsub(",", "", $1); seen[i] = $1 } }
        END {
            printf "  %-58s %14d  100.0 %%\n", "everything, exec to the shown, idle window", total
            for (i = 1; i <= n; ++i)
                printf "  %-58s %14s  %5.1f %%\n", causes[i], (i in seen) ? seen[i] : "-",
                       (i in seen) ? 100 * seen[i] / total : 0
        }'
    echo "  by object (self instructions):"
    callgrind_annotate --threshold=100 "$1" 2>/dev/null | awk -v total="$(awk '/^summary:/ { print $2 }' "$1")" '
        /^ *[0-9,]+ .*:/ {
            n = $1; gsub(",", "", n)
            obj = $0; sub(/.*\[/, "", obj); sub(/\].*/, "", obj); sub(/.*\//, "", obj)
            if (index($0, "[") == 0) obj = "(inlined lines of ld.so and libc)"
            self[obj] += n
        }
        END { for (o in self) printf "%14d  %5.1f %%  %s\n", self[o], 100 * self[o] / total, o }' |
        sort -rn | head -12 | sed "s/^/  /"
}
startup_profile() {
    for program in velframe minimal; do
        build/bench/bench/startup_profile "$program" "$work/$program.callgrind" ||
            { echo "startup_profile $program failed" >&2; return 1; }
        echo "start-up of $program under callgrind: $(awk '/^summary:/ { print $2 }' "$work/$program.callgrind") instructions"
        profile_summary "$work/$program.callgrind"
    done
}

# The Windows program (a Release build of its own in build/bench-win64) and
# the minimal Win32 program under Wine, when mingw-w64 and Wine are there.
wine_bench() {
    local wine=/usr/lib/wine/wine64 wineserver=/usr/lib/wine/wineserver
    [[ -x "$wine" ]] || wine=$(command -v wine64 || true)
    [[ -x "$wineserver" ]] || wineserver=$(command -v wineserver || true)
    if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null || [[ -z "$wine" || -z "$wineserver" ]]; then
        echo "wine: skipped (needs mingw-w64 for the Windows build and 64-bit Wine to run it)"
        return 0
    fi
    cmake -S . -B build/bench-win64 -G Ninja --toolchain cmake/toolchains/mingw-x86_64.cmake \
          -DCMAKE_BUILD_TYPE=Release -DVELFRAME_TESTS=OFF -DVELFRAME_BENCH=ON >/dev/null
    cmake --build build/bench-win64 --target velframe minimal_win32 minimal_layered >/dev/null
    # The programs as released: scripts/build-windows.sh strips velframe.exe,
    # and the minimal programs are stripped alike.
    local released=build/bench-win64/released
    mkdir -p "$released"
    for exe in velframe.exe bench/minimal_win32.exe bench/minimal_layered.exe; do
        x86_64-w64-mingw32-strip -o "$released/${exe##*/}" "build/bench-win64/$exe"
    done
    build/bench/bench/bench_wine "${WINE_RUNS:-21}" "$released/velframe.exe" \
        "$released/minimal_win32.exe" "$wine" "$wineserver" "$released/minimal_layered.exe"
}

benches=("$@")
[[ ${#benches[@]} -eq 0 ]] &&
    benches=(startup colorkey idle version layout drag drag-instructions fit wayland memory
             fullscreen startup-profile wine)
echo "VelFrame benchmarks ($(nproc) cores, Release, Xvfb 7680x4320x24, no window manager)"
for bench in "${benches[@]}"; do
    echo
    case "$bench" in
        startup) build/bench/bench/bench_startup "${STARTUP_RUNS:-15}" ;;
        colorkey) build/bench/bench/bench_colorkey ;;
        idle) build/bench/bench/bench_idle "${IDLE_SECONDS:-10}" ;;
        version) build/bench/bench/bench_version ;;
        layout) build/bench/bench/layout_bench ;;
        drag) build/bench/bench/drag_bench ;; # starts its own Xvfb
        fit) build/bench/bench/fit_bench "${FIT_RUNS:-5}" ;; # starts its own Xvfb
        drag-instructions) drag_instructions ;;
        wayland) build/bench/bench/bench_wayland "${WAYLAND_RUNS:-7}" ;; # its own Xvfbs and weston
        memory) build/bench/bench/bench_memory ;; # starts its own Xvfb
        fullscreen) build/bench/bench/bench_fullscreen "${FULLSCREEN_RUNS:-9}" ;; # own Xvfb, openbox
        startup-profile) startup_profile ;;
        wine) wine_bench ;; # its own Xvfb and Wine prefix
        *) echo "unknown benchmark: $bench (startup, colorkey, idle, version, layout, drag," \
                "drag-instructions, fit, wayland, memory, fullscreen, startup-profile, wine)" >&2
           exit 1 ;;
    esac
done
