# Shared settings of the build scripts (sourced, not run).
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="$top"
export CCACHE_SLOPPINESS=time_macros
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
jobs="${KX_JOBS:-$(nproc)}"

# configure <build dir> [cmake arguments...]
configure() {
    local dir="$1"; shift
    cmake -S "$top" -B "$top/$dir" -G Ninja "$@" > /dev/null
}
