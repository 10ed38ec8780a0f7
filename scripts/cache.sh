# Sourced by the build scripts: makes ccache serve one clone's objects to the next.
#
# The precompiled header holds the absolute paths it was built from, and every object built with it
# hashes that header: a clone in another folder would miss on every file. So every clone builds
# through one fixed path, a link to itself, taken under a lock (one build through the link at a time).
# Build folders made this way are built again only through these scripts.
KORVELA_ENLACE="${KORVELA_ENLACE:-${TMPDIR:-/tmp}/korvela-$(id -u)}"
exec 9>"$KORVELA_ENLACE.cerrojo"
flock 9
ln -sfn "$PWD" "$KORVELA_ENLACE"
cd "$KORVELA_ENLACE"
# The precompiled header is cacheable only with these sloppiness settings; without them every call misses.
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}" CCACHE_BASEDIR="$KORVELA_ENLACE" CCACHE_NOHASHDIR=1 \
  CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime CCACHE_MAXSIZE=8G
