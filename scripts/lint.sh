#!/usr/bin/env bash
# Lint of the project's own sources: clang-format's style (.clang-format) on
# every C++ file, and clang-tidy's checks (.clang-tidy) on every source the
# given build compiles for the program itself (not its tests or benchmarks),
# and, given a Windows build (mingw-w64), on the Windows back end's sources
# as that build compiles them.
# Prints each finding and exits non-zero when there is one.
# Usage: lint.sh BUILD_DIR [WINDOWS_BUILD_DIR]   (builds configured with
# compile_commands.json)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: lint.sh BUILD_DIR [WINDOWS_BUILD_DIR]}
windows_build=${2:-}

status=0
mapfile -t cxx < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${cxx[@]}"; then
    echo "clang-format: the files above are not in the project's format (clang-format -i FILE)" >&2
    status=1
fi

# The program's own translation units below the given folders in a build's
# compile commands.
own_sources() {
    python3 - "$@" <<'PY'
import json, os, sys
root = os.getcwd() + os.sep
own = tuple(sys.argv[2:])
seen = set()
for entry in json.load(open(sys.argv[1])):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(root) and path[len(root):].startswith(own) and path not in seen:
        seen.add(path)
        print(path)
PY
}

log=$(mktemp)
trap 'rm -f "$log"' EXIT
mapfile -t sources < <(own_sources "$build/compile_commands.json" \
    app/ UnitFrame/ UnitFrameAboutBox/ layout/ fit/ platform/ tools/)
echo "clang-tidy: ${#sources[@]} files"
printf '%s\n' "${sources[@]}" |
    xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null >"$log" || true

if [[ -n $windows_build ]]; then
    # clang reads the mingw-w64 build's commands for Windows, with the C++
    # library headers of the mingw-w64 compiler the build names; GCC's own
    # intrinsics headers are left to clang's.
    compiler=$(python3 - "$windows_build/compile_commands.json" <<'PY'
import json, sys
print(next(e["command"].split()[0] for e in json.load(open(sys.argv[1]))
           if e["file"].endswith(".cpp")))
PY
)
    extra=(--extra-arg=--target=x86_64-w64-mingw32)
    while read -r dir; do
        extra+=("--extra-arg=-isystem$dir")
    done < <(echo | "$compiler" -xc++ -E -v - 2>&1 |
        sed -n '/#include <...> search starts here/,/End of search/p' | sed -n 's/^ //p' |
        grep -v -e '/gcc/x86_64-w64-mingw32/[^/]*/include$' -e 'include-fixed')
    mapfile -t windows < <(own_sources "$windows_build/compile_commands.json" platform/win32/)
    echo "clang-tidy: ${#windows[@]} files of the Windows back end"
    printf '%s\n' "${windows[@]}" |
        xargs -P "$(nproc)" -n 4 clang-tidy -p "$windows_build" --quiet "${extra[@]}" \
            2>/dev/null >>"$log" || true
fi
if grep -qE ': (warning|error):' "$log"; then
    grep -E -A3 ': (warning|error):' "$log"
    echo "clang-tidy: the findings above" >&2
    status=1
fi
exit $status
