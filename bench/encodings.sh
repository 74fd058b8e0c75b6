#!/usr/bin/env bash
# What reading every Russian encoding costs: the console search on the same
# Russian tree in Windows-1251, KOI8-R, CP866 and UTF-8, and on the kernel
# tree's rare and common rows, in one hyperfine run each, every command on
# one processor. With a second program (a build from before a change) its
# rows come beside the first's:
#
#   bench/encodings.sh [QUILLOMB_FIND [BASELINE]]
#
# The trees are those compare.sh makes (BENCH_DATA); the KOI8-R and CP866
# copies are made here with make-ru1251-tree.sh when missing. RUNS (15 for
# the Russian trees, a third of that for the kernel) and PIN (1) as there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
data=${BENCH_DATA:-${XDG_CACHE_HOME:-$HOME/.cache}/quillomb-bench}
new=${1:-$here/../build/find/quillomb-find}
old=${2:-}
runs=${RUNS:-15}
pin=${PIN:-1}
for enc in koi8-r cp866; do
    [ -d "$data/ru-$enc-3000x300" ] || "$here/make-ru1251-tree.sh" "--$enc" "$data/ru-$enc-3000x300" >/dev/null
done
for t in ru1251-3000x300 ru-utf8-3000x300 linux-source-6.1; do
    [ -d "$data/$t" ] || { echo "missing $data/$t: run bench/compare.sh once" >&2; exit 1; }
done
run() { echo "taskset -c $pin $*"; }
russian=()
kernel=()
for p in ${old:+"$old"} "$new"; do
    label=$([ "$p" = "$old" ] && echo before || echo now)
    for t in ru1251 ru-koi8-r ru-cp866 ru-utf8; do
        russian+=(-n "$label $t" "$(run "$p" -l таблица "$data/$t-3000x300")")
    done
    kernel+=(-n "$label rare" "$(run "$p" -l heisenbug "$data/linux-source-6.1")")
    kernel+=(-n "$label common" "$(run "$p" -n return "$data/linux-source-6.1")")
done
hyperfine -N -i -w 3 -r "$runs" "${russian[@]}"
hyperfine -N -i -w 1 -r "$(( (runs + 2) / 3 ))" "${kernel[@]}"
