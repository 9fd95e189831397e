#!/usr/bin/env bash
# Builds VelFrame and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELFRAME_TESTS=OFF \
      -DVELFRAME_BENCH=OFF >/dev/null
cmake --build build/release --target velframe
exec build/release/velframe
