#!/usr/bin/env bash
# Starts the built standalone program on the test command's virtual display with a fresh home
# and checks what a user sees: the window maps as "Kestrix 4"; a second launch (with or
# without a session) hands over and ends with 0 while the first window stays; the close button
# stores the window's place and the processor state; the next start opens at the same place.
# Usage: standalone_smoke.sh <path of the standalone program>
set -uo pipefail
program="$1"
[[ -x "$program" ]] || { echo "no program at $program"; exit 1; }
[[ -n "${DISPLAY:-}" ]] || { echo "no display: skipped"; exit 0; }
command -v xdotool > /dev/null || { echo "xdotool missing (scripts/deps.sh installs it)"; exit 1; }

home="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null; done
    rm -rf "$home"
}
trap cleanup EXIT
export HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
mkdir -m 700 "$XDG_RUNTIME_DIR"

fail() { echo "FAILED: $*"; exit 1; }

# Waits for the process's main window and prints its id. It maps as "Kestrix 4"; the editor's
# first tick then names it after the session, "Untitled" for a new one.
wait_for_window() {
    local pid="$1"
    for _ in $(seq 1 600); do
        local id
        id="$(xdotool search --onlyvisible --pid "$pid" --name '^(Kestrix 4|Untitled)$' 2> /dev/null | head -n 1)"
        [[ -n "$id" ]] && { echo "$id"; return 0; }
        kill -0 "$pid" 2> /dev/null || return 1
        sleep 0.1
    done
    return 1
}

# Runs a second launch; it must end by itself with status 0.
second_launch() {
    # A loaded machine can take long to start a sanitized program; a hang still ends here.
    timeout 120 "$program" "$@" > "$home/second.log" 2>&1
    local status=$?
    [[ $status -eq 0 ]] || { cat "$home/second.log"; fail "second launch $* ended with $status"; }
}

# Clicks the title bar's close button and waits for the program to end.
close_with_button() {
    local pid="$1" id="$2"
    eval "$(xdotool getwindowgeometry --shell "$id")"
    xdotool mousemove --sync $((X + WIDTH - 14)) $((Y + 14))
    # A click that arrives before the button has seen the pointer enter can be lost on a busy
    # display: click again while the program is still there.
    for _ in $(seq 1 6); do
        sleep 0.3
        xdotool click 1
        for _ in $(seq 1 100); do
            kill -0 "$pid" 2> /dev/null || { wait "$pid"; return $?; }
            sleep 0.1
        done
    done
    fail "the program did not end after its close button"
}

"$program" > "$home/first.log" 2>&1 &
first=$!; pids+=("$first")
window="$(wait_for_window "$first")" || { cat "$home/first.log"; fail "no window titled Kestrix 4"; }
echo "window $window mapped"

second_launch
kill -0 "$first" 2> /dev/null || fail "the first instance ended"
# The first instance warns that another one tried to start; the warning takes the keyboard.
warning=""
for _ in $(seq 1 100); do
    warning="$(xdotool search --onlyvisible --pid "$first" --name '^Kestrix 4$' | grep -vx "$window" | head -n 1)"
    [[ -n "$warning" ]] && break
    sleep 0.1
done
[[ -n "$warning" ]] || fail "no second-instance warning"
# Without a window manager the keyboard goes where X puts it: press Return only while the warning
# holds the focus (a key sent elsewhere could reach a control of the main window), and again if a
# busy display lost the first one.
for attempt in $(seq 1 100); do
    xdotool search --onlyvisible --pid "$first" --name '^Kestrix 4$' | grep -qx "$warning" || break
    if [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$warning" ]]; then
        (( attempt % 20 == 1 )) && xdotool key --clearmodifiers Return
    elif (( attempt % 20 == 10 )); then
        timeout 2 xdotool windowfocus "$warning" 2>/dev/null || true
    fi
    sleep 0.1
done
xdotool search --onlyvisible --pid "$first" --name '^Kestrix 4$' | grep -qx "$warning" && fail "the warning stays open"
# A valid session, so the first instance opens it without a warning of its own.
echo '<?xml version="1.0"?><kestrix-session version="4" name="Smoke"/>' > "$home/my session.kxs"
second_launch "$home/my session.kxs"
kill -0 "$first" 2> /dev/null || fail "the first instance ended"
echo "second launches handed over"

# Where the program put its window, then close it.
eval "$(xdotool getwindowgeometry --shell "$window")"
before="$X,$Y"
close_with_button "$first" "$window" || fail "the program ended with an error"
settings="$(grep -rl 'filterState' "$home" 2> /dev/null | head -n 1)"
[[ -n "$settings" ]] || fail "no settings file holds filterState"
for key in windowX windowY filterState; do
    grep -q "name=\"$key\"" "$settings" || fail "$key not stored in $settings"
done
echo "close button stored the window's place and state"

"$program" > "$home/again.log" 2>&1 &
again=$!; pids+=("$again")
window="$(wait_for_window "$again")" || { cat "$home/again.log"; fail "no window on the second start"; }
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
[[ "$X,$Y" == "$before" ]] || fail "reopened at $X,$Y instead of $before"
close_with_button "$again" "$window" || fail "the second run ended with an error"
echo "reopened at the same place"
