# Sourced by the scripts that start the standalone program or its tests: a home of their own
# (with the configuration, data and runtime folders in it, so a program they start never hands
# over to a Kestrix 4 the user is running), removed at the end with the processes they list in
# "pids", and "fail", which says why and ends the test.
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
