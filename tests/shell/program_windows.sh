# Sourced by the standalone program's script tests, after throwaway_home.sh: finding the program's
# windows on the display.

# Prints the ids of the process's visible windows whose title matches. Other tests open and close
# windows on the same display, and xdotool gives up when a window vanishes under its search: such
# a search is made again rather than read as "no window".
windows_of() {
    local pid="$1" name="$2" found
    for _ in $(seq 1 20); do
        found="$(xdotool search --all --onlyvisible --pid "$pid" --name "$name" 2> "$home/xdotool.err")"
        grep -q "X Error" "$home/xdotool.err" || { [[ -n "$found" ]] && echo "$found"; return 0; }
        sleep 0.1
    done
    echo "xdotool kept failing: $(head -n 1 "$home/xdotool.err")" >&2
    return 1
}

# How long a window or title may take to come on a loaded machine, where a sanitized program
# shares the processors and the display with every other test; a process that ends stops the
# wait at once.
patience=120

# Waits for the process's main window and prints its id. It maps as "Kestrix 4"; the editor's
# first tick then names it after the session, "Untitled" for a new one.
wait_for_window() {
    local pid="$1" until=$((SECONDS + patience))
    while ((SECONDS < until)); do
        local id
        id="$(windows_of "$pid" '^(Kestrix 4|Untitled)$' | head -n 1)"
        [[ -n "$id" ]] && { echo "$id"; return 0; }
        kill -0 "$pid" 2> /dev/null || return 1
        sleep 0.1
    done
    return 1
}

# Waits until the process's window carries the title (a pattern).
wait_for_title() {
    local pid="$1" id="$2" title="$3" until=$((SECONDS + patience))
    while ((SECONDS < until)) && kill -0 "$pid" 2> /dev/null; do
        windows_of "$pid" "$title" | grep -qx "$id" && return 0
        sleep 0.1
    done
    fail "the window is not titled $title"
}
