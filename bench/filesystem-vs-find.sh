#!/usr/bin/env bash
# Lists a large tree with the library's FileSystem (build/bench/filesystem-list)
# and with find, in one hyperfine run, warm cache.
#
#   bench/filesystem-vs-find.sh [DIR] [LISTER]
#
# DIR defaults to /usr/share. Needs hyperfine (installed when run as root).
# The two listings differ slightly: FileSystem also lists links to files and
# ends its lines with CR LF; the counts are printed for comparison.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=${1:-/usr/share}
lister=$(realpath "${2:-$here/../build/bench/filesystem-list}")
runs=${RUNS:-10}

[ -x "$lister" ] || { echo "no lister at $lister: ninja -C build filesystem-list" >&2; exit 1; }
if ! command -v hyperfine >/dev/null; then
    [ "$(id -u)" -eq 0 ] || { echo "missing package: hyperfine" >&2; exit 1; }
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends hyperfine
fi

echo "tree: $dir; FileSystem lines: $("$lister" "$dir" | wc -l); find lines: $(find "$dir" -type f -printf '%p\n' | wc -l)"
hyperfine --warmup 2 --runs "$runs" -N \
    --command-name FileSystem "$lister $dir" \
    --command-name find "find $dir -type f -printf %p\\n"
