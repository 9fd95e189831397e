#!/usr/bin/env bash
# Lint of the project's own sources: clang-format's style (.clang-format) on
# every C++ file, and clang-tidy's checks (.clang-tidy) on every source the
# given build compiles for the program itself (not its tests or benchmarks).
# Prints each finding and exits non-zero when there is one.
# Usage: lint.sh BUILD_DIR   (a build configured with compile_commands.json)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: lint.sh BUILD_DIR}

status=0
mapfile -t cxx < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${cxx[@]}"; then
    echo "clang-format: the files above are not in the project's format (clang-format -i FILE)" >&2
    status=1
fi

# The program's own translation units in the build's compile commands.
mapfile -t sources < <(python3 - "$build/compile_commands.json" <<'PY'
import json, os, sys
root = os.getcwd() + os.sep
own = ("app/", "UnitFrame/", "UnitFrameAboutBox/", "layout/", "fit/", "platform/", "tools/")
seen = set()
for entry in json.load(open(sys.argv[1])):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(root) and path[len(root):].startswith(own) and path not in seen:
        seen.add(path)
        print(path)
PY
)
echo "clang-tidy: ${#sources[@]} files"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
printf '%s\n' "${sources[@]}" |
    xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null >"$log" || true
if grep -qE ': (warning|error):' "$log"; then
    grep -E -A3 ': (warning|error):' "$log"
    echo "clang-tidy: the findings above" >&2
    status=1
fi
exit $status
