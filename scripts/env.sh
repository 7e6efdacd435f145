# Sourced by the build and test scripts: one compiler cache for every clone on
# this machine (the base dir makes paths relative, so a clone elsewhere hits).
export CCACHE_BASEDIR="$(pwd)"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
export CCACHE_NOHASHDIR=1
# The precompiled headers: ccache hashes the header's compiled form, and
# cannot see __DATE__ or a #define in front of it.
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
JOBS="$(nproc)"
