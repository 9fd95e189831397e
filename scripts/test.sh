#!/usr/bin/env bash
# Runs the fuzzers, builds the Windows program (x86-64, with mingw-w64), its
# installer and its tests without Qt, run under Wine, then builds VelFrame with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs every test: unit
# tests on Qt's offscreen platform, window tests against the real program in a
# private Xvfb, and the same window tests against the Windows program under Wine;
# and last, the build and its tests again on Debian 13 (scripts/test-debian13.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --test

# Every group of tests runs through ctest-second-run.sh: a test that fails is
# run once more, and one that passes only on its second run is named FLAKY
# with its first failure's output, there and again at the very end.
FLAKY_REPORT=$(mktemp)
export FLAKY_REPORT
trap 'if [[ -s "$FLAKY_REPORT" ]]; then echo; echo "Tests that passed only on their second run:"; cat "$FLAKY_REPORT"; fi; rm -f "$FLAKY_REPORT"' EXIT

# Fuzzers: a clang build of their own, each run for a bounded time; a crash or
# a sanitizer report fails the script and keeps the input that caused it.
CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DVELFRAME_FUZZ=ON >/dev/null
cmake --build build/fuzz
for fuzzer in build/fuzz/fuzz/fuzz_*; do
    [[ -f "$fuzzer" && -x "$fuzzer" ]] || continue
    work=$(mktemp -d)
    echo "Fuzzing $(basename "$fuzzer") for 20 s"
    if ! "$fuzzer" -max_total_time=20 -artifact_prefix="$work/" "$work" >"$work/log" 2>&1; then
        tail -n 60 "$work/log"
        echo "$(basename "$fuzzer") failed; its input is in $work" >&2
        exit 1
    fi
    rm -rf "$work"
done

# The Windows build: its checks of platform/'s headers beside <windows.h>, the
# program, its installer, and its tests without Qt under Wine, each in a Wine
# prefix of its own in the build folder.
cmake -S . -B build/win64-test -G Ninja --toolchain cmake/toolchains/mingw-x86_64.cmake \
      -DCMAKE_BUILD_TYPE=Debug -DVELFRAME_WERROR=ON >/dev/null
# velframe_windows_tests includes the Windows programs that the window tests run beside it.
cmake --build build/win64-test --target velframe velframe_setup velframe_windows_tests
bash scripts/ctest-second-run.sh build/win64-test "$@"

# The Linux build and every test, the window tests also against the Windows
# program under Wine (window.wine.*), and its installer (window.wine.install).
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELFRAME_SANITIZE=ON -DVELFRAME_WERROR=ON \
      -DVELFRAME_WIN32_EXE="$PWD/build/win64-test/velframe.exe" \
      -DVELFRAME_WIN32_READ_TEXTS="$PWD/build/win64-test/velframe_read_texts.exe" \
      -DVELFRAME_WIN32_SETUP="$PWD/build/win64-test/velframe-setup.exe" >/dev/null
cmake --build build/test
# Lint: clang-format's style on every C++ file, clang-tidy's checks on the
# program's own sources as this build compiles them; a finding fails the run.
bash scripts/lint.sh build/test build/win64-test
# The tests of the Windows program under Wine run last (a Wine start on a
# busy machine now and then missed a deadline, about once in five full runs,
# a different test each time). A test that fails twice fails the run.
bash scripts/ctest-second-run.sh build/test -LE wine "$@"
bash scripts/ctest-second-run.sh build/test -L wine "$@"

# The same build and tests on Debian 13 (Qt 6.8, its X11 and Wayland
# desktops), in a Debian 13 root kept outside the clone between runs.
bash scripts/test-debian13.sh "$@"
