#!/usr/bin/env bash
# Builds the release configuration and starts the standalone program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
source scripts/env.sh
configure build/release -DCMAKE_BUILD_TYPE=Release -DKX_BUILD_TESTS=OFF
cmake --build build/release -j "$jobs" --target Kestrix4_Standalone
exec "build/release/plugins/Kestrix4_artefacts/Release/Standalone/Kestrix 4" "$@"
