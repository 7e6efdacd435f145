# Sourced by the build and test scripts: one compiler cache for every clone on
# this machine (the base dir makes paths relative, so a clone elsewhere hits).
export CCACHE_BASEDIR="$(pwd)"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
export CCACHE_NOHASHDIR=1
# Headers are hashed by their contents, not their times, so that a fresh
# clone's checkout times do not make every source miss.
export CCACHE_SLOPPINESS="include_file_mtime,include_file_ctime"
JOBS="$(nproc)"
