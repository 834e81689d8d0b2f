#!/usr/bin/env bash
# Runs the built standalone program under a virtual display of its own with a plain window
# manager (openbox, no compositor) and checks, with pictures saved for people to look at:
# - a menu opened over the main window and closed again leaves the main window's own picture
#   behind at once (artifacts/wm-menu-open.png, wm-menu-closed.png);
# - Full Screen covers the whole screen (artifacts/wm-full-screen.png);
# - Normal Size brings back the window's place and size (artifacts/wm-normal-size.png), and
#   closing stores that place.
# Usage: window_manager_screens.sh <path of the standalone program> <artifacts folder>
set -uo pipefail
program="$1"
artifacts="$2"
[[ -x "$program" ]] || { echo "no program at $program"; exit 1; }
command -v openbox > /dev/null || { echo "openbox missing (scripts/deps.sh installs it): skipped"; exit 77; }
for tool in xdotool xvfb-run import compare; do
    command -v "$tool" > /dev/null || { echo "$tool missing (scripts/deps.sh installs it)"; exit 1; }
done
mkdir -p "$artifacts"

if [[ "${KX_WM_INSIDE:-}" != 1 ]]; then
    KX_WM_INSIDE=1 exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$@"
fi

source "$(dirname "$0")/throwaway_home.sh"
settings="$XDG_CONFIG_HOME/Brelvin Audio/Kestrix 4/Kestrix 4.settings"
mkdir -p "$(dirname "$settings")"
cat > "$settings" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="GETTING_STARTED" val="0"/>
  <VALUE name="CHECK_FOR_UPDATE" val="0"/>
  <VALUE name="windowX" val="40"/>
  <VALUE name="windowY" val="30"/>
</PROPERTIES>
XML

openbox > "$home/openbox.log" 2>&1 &
pids+=("$!")
sleep 1

"$program" > "$home/program.log" 2>&1 &
app=$!; pids+=("$app")
window=""
for _ in $(seq 1 600); do
    window="$(xdotool search --all --onlyvisible --pid "$app" --name '^Untitled$' 2> /dev/null | head -n 1)"
    [[ -n "$window" ]] && break
    kill -0 "$app" 2> /dev/null || { grep -v BadAtom "$home/program.log" | tail -n 20; fail "the program ended"; }
    sleep 0.1
done
[[ -n "$window" ]] || fail "no main window"
sleep 3

geometry() { eval "$(xdotool getwindowgeometry --shell "$window")"; echo "$X,$Y,$WIDTH,$HEIGHT"; }
# A press that lasts, as a hand's does: menus look at the button's state while it is down.
click_at() {
    xdotool mousemove --sync "$1" "$2"
    sleep 1
    xdotool mousedown 1; sleep 0.2; xdotool mouseup 1
}
# Takes the pointer off the window, so no hovered control repaints itself.
pointer_away() { xdotool mousemove --sync 1599 999; sleep 2; }
shot() { import -window root "$artifacts/$1"; }

before="$(geometry)"
IFS=, read -r X Y W H <<< "$before"
echo "window at $before"
[[ "$X,$Y" == "40,30" ]] || fail "opened at $X,$Y instead of the stored 40,30"

# The Session menu over the main window, then closed with Escape, the pointer kept still where it
# opened the menu: moving it would repaint by itself what the closed menu uncovered. The area is
# left covered only when the menu closes while a timer waits for the window system's reply, which
# few closings do: open and close the menu a few times.
pointer_away
shot wm-fresh.png
scale="$(echo "($W - 2) / 1536" | bc -l)"
for round in 1 2 3 4; do
    click_at "$(printf '%.0f' "$(echo "$X + 1 + 340 * $scale" | bc -l)")" "$(printf '%.0f' "$(echo "$Y + 29 + 22 * $scale" | bc -l)")"
    sleep 1
    menu="$(xwininfo -root -children | grep '"menu"' | head -n 1 | grep -oE '[0-9]+x[0-9]+\+[0-9]+\+[0-9]+' | head -n 1)"
    [[ -n "$menu" ]] || fail "the Session menu did not open"
    ((round > 1)) || shot wm-menu-open.png
    xdotool key Escape
    sleep 0.5
    shot wm-menu-closed.png
    convert "$artifacts/wm-fresh.png" -crop "$menu" +repage "$home/fresh-area.png"
    convert "$artifacts/wm-menu-closed.png" -crop "$menu" +repage "$home/closed-area.png"
    differing="$(compare -metric AE -fuzz 3% "$home/fresh-area.png" "$home/closed-area.png" null: 2>&1)"
    echo "menu at $menu, closing $round: $differing pixels differ from the fresh picture"
    (( ${differing%%.*} < 50 )) || fail "the closed menu's area still differs from the main window's own picture"
done

# Tools > Conversion Utilities > Wav Conversion, then its destination folder chooser cancelled:
# what the closed menus and chooser uncovered is painted again at once, the pointer kept still
# (a timer's question to the window system must not hold back the news of an uncovered area).
at() { printf '%.0f %.0f' "$(echo "$X + 1 + $1 * $scale" | bc -l)" "$(echo "$Y + 29 + $2 * $scale" | bc -l)"; }
# The screen with the tool's dialog blacked out, compared with its picture once settled.
same_outside_dialog() {
    local dialog="$1" picture="$2" name="$3"
    pointer_away
    shot "$name-settled.png"
    for png in "$picture" "$name-settled.png"; do
        convert "$artifacts/$png" -fill black -draw "rectangle $dialog" "$home/masked-$png"
    done
    differing="$(compare -metric AE -fuzz 3% "$home/masked-$picture" "$home/masked-$name-settled.png" null: 2>&1)"
    echo "$name: $differing pixels differ from the settled picture"
    (( ${differing%%.*} < 50 )) || fail "$name: the closed window's area was not painted again"
}
read -r tx ty <<< "$(at 402 22)"; click_at "$tx" "$ty"
sleep 1
for x in 419 429 439 449; do read -r mx my <<< "$(at $x 73)"; xdotool mousemove --sync "$mx" "$my"; sleep 0.2; done
sleep 1.2
for x in 519 549 579 599; do read -r mx my <<< "$(at $x 73)"; xdotool mousemove --sync "$mx" "$my"; sleep 0.15; done
sleep 0.6
xdotool mousedown 1; sleep 0.2; xdotool mouseup 1
sleep 1.5
tool="$(xdotool search --onlyvisible --name '^File Conversion Utility$' 2> /dev/null | head -n 1)"
[[ -n "$tool" ]] || fail "Wav Conversion opened no dialog"
shot wm-tool-opened.png
eval "$(xdotool getwindowgeometry --shell "$tool")"
dialog="$X,$Y $((X + WIDTH - 1)),$((Y + HEIGHT - 1))"
browse_x=$((X + 55)); browse_y=$((Y + 228)); close_x=$((X + WIDTH - 16)); close_y=$((Y + 13))
same_outside_dialog "$dialog" wm-tool-opened.png wm-tool-menus-closed
IFS=, read -r X Y W H <<< "$before"
click_at "$browse_x" "$browse_y"
sleep 2
[[ -n "$(xdotool search --onlyvisible --name '^Select the Destination Folder$' 2> /dev/null)" ]] \
    || fail "the destination's Browse... opened no chooser"
shot wm-chooser-open.png
xdotool key Escape
sleep 1.5
shot wm-chooser-closed.png
same_outside_dialog "$dialog" wm-chooser-closed.png wm-chooser
click_at "$close_x" "$close_y"
sleep 1
[[ -z "$(xdotool search --onlyvisible --name '^File Conversion Utility$' 2> /dev/null)" ]] || fail "the tool's dialog did not close"

# Full Screen (the title bar's maximise button): the window covers the whole screen.
click_at $((X + W - 41)) $((Y + 14))
sleep 2
pointer_away
shot wm-full-screen.png
[[ "$(geometry)" == "0,0,1600,1000" ]] || fail "full screen covers $(geometry), not the screen"
bottom="$(convert "$artifacts/wm-full-screen.png" -crop 1600x1+0+999 +repage -format '%[fx:maxima]' info:)"
[[ "$(echo "$bottom > 0.02" | bc -l)" == 1 ]] || fail "the screen's bottom row is black"

# Normal Size (the title bar's compact-view button): back to the old place and size.
click_at $((1600 - 100)) 14
sleep 2
pointer_away
shot wm-normal-size.png
[[ "$(geometry)" == "$before" ]] || fail "normal size at $(geometry) instead of $before"

# Closing stores the place the window had.
IFS=, read -r X Y W H <<< "$before"
click_at $((X + W - 14)) $((Y + 14))
for _ in $(seq 1 150); do
    kill -0 "$app" 2> /dev/null || break
    sleep 0.1
done
kill -0 "$app" 2> /dev/null && fail "the program did not end after its close button"
grep -q 'name="windowX" val="40"' "$settings" && grep -q 'name="windowY" val="30"' "$settings" \
    || fail "stored $(grep -o 'name="window[XY]" val="[^"]*"' "$settings" | tr '\n' ' ')"
echo "full screen and normal size checked; pictures in $artifacts"
