# Sourced by the scripts that compile. Usage:
#   source "$root/scripts/lib/ccache.sh"
# One compiler cache for every build directory and every worktree of the checkout: paths are
# taken relative to the checkout and compilers are known by their content, so a main build, a
# sanitizer build and another worktree's build share their hits.
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="$root"
export CCACHE_COMPILERCHECK=content
export CCACHE_SLOPPINESS=time_macros,include_file_mtime,include_file_ctime
