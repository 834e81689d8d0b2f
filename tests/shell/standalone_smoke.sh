#!/usr/bin/env bash
# Starts the built standalone program on the test command's virtual display with a fresh home
# and checks what a user sees: the window maps as "Kestrix 4"; a second launch (with or
# without a session, with a relative path from another folder, with a missing file) hands over
# and ends with 0 while the first window stays and opens the session or warns; the close button
# stores the window's place and the processor state and removes the single-instance socket; the
# next start opens at the same place.
# Usage: standalone_smoke.sh <path of the standalone program>
set -uo pipefail
program="$1"
[[ -x "$program" ]] || { echo "no program at $program"; exit 1; }
[[ -n "${DISPLAY:-}" ]] || { echo "no display: skipped"; exit 77; }
command -v xdotool > /dev/null || { echo "xdotool missing (scripts/deps.sh installs it)"; exit 1; }

source "$(dirname "$0")/throwaway_home.sh"
source "$(dirname "$0")/program_windows.sh"

# Says why the first instance is gone, if it is.
first_gone() {
    kill -0 "$first" 2> /dev/null && return 1
    wait "$first"
    echo "the first instance ended with status $?; its output:"
    grep -v BadAtom "$home/first.log" | tail -n 20
    return 0
}

# Waits for an alert of the first instance (a window titled "Kestrix 4" beside the main one),
# which takes the keyboard, and closes it with Return.
dismiss_alert() {
    local what="$1" alert="" until=$((SECONDS + patience))
    while ((SECONDS < until)) && ! first_gone; do
        alert="$(windows_of "$first" '^Kestrix 4$' | grep -vx "$window" | head -n 1)"
        [[ -n "$alert" ]] && break
        sleep 0.1
    done
    [[ -n "$alert" ]] || fail "no $what"
    # Without a window manager the keyboard goes where X puts it, and other tests' windows take the
    # focus as they open: send Return to the alert's own window, and again if a busy program missed it.
    for ((attempt = 1; SECONDS < until + patience; ++attempt)); do
        windows_of "$first" '^Kestrix 4$' | grep -qx "$alert" || return 0
        (( attempt % 20 == 1 )) && xdotool key --window "$alert" Return 2> /dev/null
        sleep 0.1
    done
    fail "the $what stays open"
}

# Runs a second launch; it must end by itself with status 0.
second_launch() {
    # A loaded machine can take long to start a sanitized program; a hang still ends here.
    timeout "$patience" "$program" "$@" > "$home/second.log" 2>&1
    local status=$?
    if [[ $status -ne 0 ]]; then
        first_gone
        # The framework reports each query of a window manager's property when there is no window
        # manager: leave those out.
        grep -v BadAtom "$home/second.log" | tail -n 20
        fail "second launch $* ended with $status"
    fi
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
window="$(wait_for_window "$first")" || { first_gone; fail "no window titled Kestrix 4"; }
echo "window $window mapped"

first_gone && fail "the first instance ended before the second launch"
second_launch
first_gone && fail "the first instance ended"
# The first instance warns that another one tried to start.
dismiss_alert "second-instance warning"
# A valid session, so the first instance opens it without a warning of its own.
echo '<?xml version="1.0"?><kestrix-session version="4" name="Smoke"/>' > "$home/my session.kxs"
second_launch "$home/my session.kxs"
first_gone && fail "the first instance ended"
wait_for_title "$first" "$window" '^my session$'
# A launch in the folder of its session names it relatively: the running instance, whose folder
# is another, opens that file; a file that does not exist gets a warning that names it.
mkdir "$home/sessions"
echo '<?xml version="1.0"?><kestrix-session version="4" name="Hand"/>' > "$home/sessions/hand.kxs"
cd "$home/sessions"
second_launch hand.kxs
wait_for_title "$first" "$window" '^hand$'
second_launch missing.kxs
dismiss_alert "warning about the missing file"
cd - > /dev/null
first_gone && fail "the first instance ended"
echo "second launches handed over"

# Where the program put its window, then close it.
eval "$(xdotool getwindowgeometry --shell "$window")"
before="$X,$Y"
close_with_button "$first" "$window" || fail "the program ended with an error"
# A clean end takes the single-instance socket with it.
[[ -e "$XDG_RUNTIME_DIR/kestrix-4/instance.sock" ]] && fail "instance.sock left behind in $XDG_RUNTIME_DIR/kestrix-4"
settings="$(grep -rl 'filterState' "$home" 2> /dev/null | head -n 1)"
[[ -n "$settings" ]] || fail "no settings file holds filterState"
for key in windowX windowY filterState; do
    grep -q "name=\"$key\"" "$settings" || fail "$key not stored in $settings"
done
echo "close button stored the window's place and state"

"$program" > "$home/again.log" 2>&1 &
again=$!; pids+=("$again")
window="$(wait_for_window "$again")" || { grep -v BadAtom "$home/again.log" | tail -n 20; fail "no window on the second start"; }
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
[[ "$X,$Y" == "$before" ]] || fail "reopened at $X,$Y instead of $before"
close_with_button "$again" "$window" || fail "the second run ended with an error"
echo "reopened at the same place"
