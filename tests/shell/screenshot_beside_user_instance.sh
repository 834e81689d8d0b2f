#!/usr/bin/env bash
# Takes the test command's screenshot while the user runs Kestrix 4 under the same account, with
# the runtime folder the caller has: the screenshot's program must run on its own and make the
# picture, and the user's program must receive nothing (it still runs, its window keeps its
# title, and no alert opens for it).
# Usage: screenshot_beside_user_instance.sh <path of the standalone program> <build folder>
set -uo pipefail
program="$1"
build="$2"
[[ -x "$program" ]] || { echo "no program at $program"; exit 1; }
for tool in xdotool xvfb-run import; do
    command -v "$tool" > /dev/null || { echo "$tool missing (scripts/deps.sh installs it)"; exit 1; }
done

# The user's desktop: a display of its own.
if [[ "${KX_USER_DISPLAY:-}" != 1 ]]; then
    KX_USER_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$@"
fi

# The user's home and runtime folder, which the screenshot's caller then has too.
source "$(dirname "$0")/throwaway_home.sh"
source "$(dirname "$0")/program_windows.sh"

"$program" > "$home/user.log" 2>&1 &
user=$!; pids+=("$user")
window="$(wait_for_window "$user")" || { grep -v BadAtom "$home/user.log" | tail -n 20; fail "the user's program showed no window"; }
wait_for_title "$user" "$window" '^Untitled$'
echo "the user's program runs, window $window"

picture="$home/editor-main.png"
"$(dirname "$0")/../../scripts/screenshot.sh" "$build" "$picture" || fail "the screenshot failed"
[[ -s "$picture" ]] || fail "no picture at $picture"

kill -0 "$user" 2> /dev/null || fail "the user's program ended"
windows_of "$user" '^Untitled$' | grep -qx "$window" || fail "the user's window is no longer titled Untitled"
others="$(windows_of "$user" '.*' | grep -vx "$window")"
[[ -z "$others" ]] || fail "the user's program opened windows $(echo $others): an alert about another start"
echo "screenshot made; the user's program received nothing"
