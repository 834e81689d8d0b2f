#!/usr/bin/env bash
# Builds everything under AddressSanitizer and UndefinedBehaviorSanitizer and runs every test
# (under a virtual X display, with a throw-away home folder). "scripts/test.sh tsan" builds and
# runs the threaded tests under ThreadSanitizer instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
source scripts/env.sh

mode="${1:-asan}"
case "$mode" in
    asan)
        dir=build/asan
        configure "$dir" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-O1" -DCMAKE_C_FLAGS="-O1" \
            -DKX_SANITIZE=address,undefined
        export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
        export LSAN_OPTIONS="suppressions=$top/scripts/lsan.supp:print_suppressions=0"
        export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
        selection=()
        ;;
    tsan)
        dir=build/tsan
        configure "$dir" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-O1" -DCMAKE_C_FLAGS="-O1" \
            -DKX_SANITIZE=thread
        export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$top/scripts/tsan.supp"
        selection=(-L threads)
        ;;
    *) echo "usage: scripts/test.sh [asan|tsan]" >&2; exit 2 ;;
esac

cmake --build "$dir" -j "$jobs"

# The tests, and the programs they start, get a home, configuration, data and runtime folder of
# their own: none reaches the user's settings or a Kestrix 4 the user is running.
source tests/shell/throwaway_home.sh
cd "$dir"
status=0
xvfb-run -a -s "-screen 0 1600x1000x24" \
    ctest --output-on-failure --timeout 600 -j "$jobs" "${selection[@]}" || status=$?
if ((status != 0)); then
    # Each failure's output is above, among hundreds of passing tests: repeat its end last, where
    # a reader of the log's tail sees why.
    while IFS=: read -r _ name; do
        echo "==== end of the output of $name"
        awk -v name="$name" 'index($0, "\"" name "\" end time") == 1 { shown = 0 }
                             shown { print }
                             $0 ~ "^[0-9]+/[0-9]+ Test: " && substr($0, index($0, ": ") + 2) == name { shown = 1 }' \
            Testing/Temporary/LastTest.log | tail -n 40
    done < Testing/Temporary/LastTestsFailed.log
    exit "$status"
fi

# A picture of the real standalone window, for people to look at.
if [[ "$mode" == asan ]]; then
    cd "$top"
    scripts/screenshot.sh "$dir"
fi
