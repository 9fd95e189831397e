#!/usr/bin/env bash
# Runs the tests that `ctest ARGS` selects in BUILD_DIR; a test that fails is
# run once more. A test that fails both times fails the script. A test that
# passes only on its second run does not, but is named at the end as FLAKY
# with the output of its first failure, so that no second run goes unseen.
# When FLAKY_REPORT names a file, those reports are also added to it, for a
# caller that runs several groups to print them all together at its end.
# Usage: ctest-second-run.sh BUILD_DIR [ctest arguments...]
set -uo pipefail
build=$1
shift
first_log=$(mktemp)
trap 'rm -f "$first_log"' EXIT

(cd "$build" && ctest --output-on-failure --timeout 600 "$@") 2>&1 | tee "$first_log"
[[ ${PIPESTATUS[0]} -eq 0 ]] && exit 0

# ctest writes "index:name" for each failed test of its last run.
failed_list="$build/Testing/Temporary/LastTestsFailed.log"
if [[ ! -s "$failed_list" ]]; then
    echo "ctest failed without naming a failed test" >&2
    exit 1
fi
mapfile -t failed < <(cut -d: -f2- "$failed_list")

flaky=()
still_failing=()
for name in "${failed[@]}"; do
    pattern="^$(printf '%s' "$name" | sed 's/[][\.*^$()+?{}|]/\\&/g')\$"
    echo "== Second run of $name"
    if (cd "$build" && ctest --output-on-failure --timeout 600 -R "$pattern"); then
        flaky+=("$name")
    else
        still_failing+=("$name")
    fi
done

for name in "${flaky[@]}"; do
    {
        echo
        echo "FLAKY: $name ($build) failed its first run and passed its second. Its first failure:"
        # The failed test's output follows its result line, up to the next test's start.
        awk -v name="$name" '
            /Test +#[0-9]+: / && index($0, ": " name " ") && /\*\*\*|Failed|Timeout|Exception/ { on = 1 }
            on && /^ +Start +[0-9]+: / { on = 0 }
            on { print "    " $0 }
        ' "$first_log"
    } | tee -a "${FLAKY_REPORT:-/dev/null}"
done
if [[ ${#still_failing[@]} -gt 0 ]]; then
    echo "Failed on both runs: ${still_failing[*]}" >&2
    exit 1
fi
exit 0
