#!/usr/bin/env bash
# Starts the standalone program of a build under a virtual display of its own, with a fresh
# home, configuration, data and runtime folder (so it never hands over to a Kestrix 4 the user
# is running) and the getting-started screen off, and saves a picture of the whole screen.
# Usage: scripts/screenshot.sh [build folder] [picture]
# (default build/asan and <build folder>/artifacts/editor-main.png).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/asan}"
app="$(find "$build/plugins/Kestrix4_artefacts" -type f -path "*/Standalone/Kestrix 4" | head -n 1)"
if [[ -z "$app" ]]; then
    echo "screenshot: no standalone program in $build" >&2
    exit 1
fi
out="${2:-$build/artifacts/editor-main.png}"
mkdir -p "$(dirname "$out")"
out="$(cd "$(dirname "$out")" && pwd)/$(basename "$out")"

source tests/shell/throwaway_home.sh
settings="$XDG_CONFIG_HOME/Brelvin Audio/Kestrix 4"
mkdir -p "$settings"
cat > "$settings/Kestrix 4.settings" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="GETTING_STARTED" val="0"/>
  <VALUE name="CHECK_FOR_UPDATE" val="0"/>
</PROPERTIES>
XML

# Inside the display: start the program, wait until its window has been drawn a while, take
# the picture, and stop the program by its own process id.
ASAN_OPTIONS="detect_leaks=0" xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
    "$1" &
    pid=$!
    sleep "${KX_SCREENSHOT_WAIT:-12}"
    status=0
    if kill -0 "$pid" 2>/dev/null; then
        import -window root "$2" || status=$?
    else
        echo "screenshot: the program ended early" >&2
        status=1
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    exit "$status"
' screenshot "$app" "$out"
echo "screenshot: $out"
