#!/usr/bin/env bash
# Builds the release configuration with the benchmarks and runs them; extra arguments go to
# Google Benchmark (e.g. --benchmark_filter=FFT).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --bench
source scripts/env.sh
configure build/bench -DCMAKE_BUILD_TYPE=Release -DKX_BUILD_TESTS=OFF -DKX_BUILD_BENCH=ON
cmake --build build/bench -j "$jobs" --target kx_bench
exec build/bench/bench/kx_bench "$@"
