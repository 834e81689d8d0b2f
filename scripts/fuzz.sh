#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one: scripts/fuzz.sh <name> [runs] [libFuzzer options]
# An input that takes over 30 s counts as a hang (libFuzzer's own limit is 20 minutes).
# New findings land in tests/fuzz/findings/<name>/; copy real crashes into the corpus once mended.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
source scripts/env.sh
name="${1:?usage: scripts/fuzz.sh <name> [runs]}"
runs="${2:-1000000}"
shift $(( $# < 2 ? $# : 2 ))
configure build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DKX_BUILD_TESTS=ON -DKX_BUILD_FUZZERS=ON -DKX_SANITIZE=address,undefined,fuzzer-no-link
cmake --build build/fuzz -j "$jobs" --target "fuzz_$name"
work="build/fuzz/corpus-$name"
mkdir -p "$work" "tests/fuzz/findings/$name"
cp -n tests/fuzz/corpus/"$name"/* "$work"/ 2>/dev/null || true
exec "build/fuzz/tests/fuzz/fuzz_$name" -runs="$runs" -artifact_prefix="tests/fuzz/findings/$name/" \
    -print_final_stats=1 -timeout=30 "$@" "$work"
