#!/usr/bin/env bash
# Builds VelFrame with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test: unit tests on Qt's offscreen platform, window tests against the
# real program in a private Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --test
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELFRAME_SANITIZE=ON >/dev/null
cmake --build build/test
cd build/test
ctest --output-on-failure --timeout 600 "$@"
