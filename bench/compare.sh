#!/usr/bin/env bash
# Measures the search harness against ripgrep, single-threaded with a warm
# cache, and prints one table with every figure and its ratio:
#
#   1. big tree, rare phrase, names only: harness -l, rg -il, and the read
#      floor (every file opened and read once, nothing searched), also with
#      the shared lock per file that every reader of this program takes
#   2. big tree, common phrase, with lines: harness, rg -n; peak memory of
#      both against the bytes of the lines shown
#   3. Russian Windows-1251 tree, names only: harness -l, rg -E windows-1251;
#      the harness's own search time (--time) beside its wall time
#   3u. the same Russian tree in UTF-8, names only: harness -l, rg -il
#   4. an empty folder: start-up and close of each
#   5. one file of many short matching lines: peak memory and wall time
#   6. one file that is a single matching line of 1 GiB: the same
#   7. with COLD=1 (root only): row 1 again with the page cache dropped
#      before every run, against rg on one thread and rg with all its
#      threads (not pinned: its threads are the point)
#   8. the main window shown: launch until mapped, against the peers
#      (bench/window-shown.sh, under Xvfb), when WINDOW=1
#   f1-f5. the console search quillomb-find against rg -j1, grep -r and
#      ugrep, all on the same options (case ignored, fixed string, hidden
#      files, no ignore files, one thread): f1 row 1 with -l, f2 row 2 with
#      -n, f3 the Windows-1251 tree (plain rg, grep and ugrep read it as
#      UTF-8 and find none: that is the row's point; rg -E windows-1251 and
#      ugrep --encoding=CP1251, told the one encoding, beside them), f4 the
#      UTF-8 tree, f5 the empty folder. Skipped when quillomb-find is not
#      built; ugrep's column when it is missing and cannot be installed.
#
# Each row's commands run side by side in one hyperfine run, their output
# read through a pipe (ripgrep stops at the first match when it sees
# /dev/null), all on one processor: the cores of a shared machine can differ
# by a quarter in speed, and a command that lands on the slower one more often
# would skew the ratio. Before timing, the harness must find the same files as ripgrep
# and grep; differences are counted and printed. quillomb-find must list the
# harness's files in the harness's order, and print its lines.
#
#   bench/compare.sh [HARNESS [QUILLOMB_FIND]]
#   bench/compare.sh --check [HARNESS [QUILLOMB_FIND]]
#
# --check runs the checks alone, times nothing, and exits with 1 when
# quillomb-find and the harness differ.
#
# Environment, for a run on something smaller than the defaults:
#   HARNESS      the harness (default build/bench/quillomb-search; also $1)
#   QUILLOMB_FIND  the console search (default: find/quillomb-find beside the
#                harness's folder, build/find/quillomb-find; also $2)
#   READ_FLOOR   the read-floor program (default: read-floor beside HARNESS);
#                its column is left out when it is missing
#   TREE         the big tree (default: the Debian kernel source, extracted
#                once into BENCH_DATA)
#   BENCH_DATA   where generated data lives (default the user's cache folder,
#                ${XDG_CACHE_HOME:-$HOME/.cache}/quillomb-bench)
#   RUNS         timed runs per command (default 5; the empty folder 4x that)
#   PIN          the processor every timed command runs on (default 0; empty
#                lets the system choose)
#   RARE_PHRASE, COMMON_PHRASE, RU_PHRASE   (heisenbug, return, таблица)
#   RU_FILES, RU_LINES   size of the Windows-1251 tree (3000, 300)
#   BIG_LINES    lines of the one big file, 100 bytes each (3000000: 300 MB)
#   LINE_BYTES   length of the one long line (1073741824: 1 GiB)
#   COLD         1: time the cold rows too (needs root); COLD_RUNS (3)
#   WINDOW       1: time the window rows too; APP the program (build/app/quillomb)
#
# Needs hyperfine, ripgrep, time and, for the default tree, linux-source;
# installs them, and ugrep, when run as root.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check_only=0
if [ "${1:-}" = --check ]; then
    check_only=1
    shift
fi
harness=$(realpath "${1:-${HARNESS:-$here/../build/bench/quillomb-search}}")
floor=${READ_FLOOR:-$(dirname "$harness")/read-floor}
finder=$(realpath -m "${2:-${QUILLOMB_FIND:-$(dirname "$harness")/../find/quillomb-find}}")
data=${BENCH_DATA:-${XDG_CACHE_HOME:-$HOME/.cache}/quillomb-bench}
rare=${RARE_PHRASE:-heisenbug}
common=${COMMON_PHRASE:-return}
ru=${RU_PHRASE:-таблица}
ru_files=${RU_FILES:-3000}
ru_lines=${RU_LINES:-300}
big_lines=${BIG_LINES:-3000000}
line_bytes=${LINE_BYTES:-1073741824}
runs=${RUNS:-5}
pin=${PIN-0}

[ -x "$harness" ] || { echo "no harness at $harness: build the project first" >&2; exit 1; }
for n in "$runs" "$ru_files" "$ru_lines" "$big_lines" "$line_bytes"; do
    [[ "$n" =~ ^[1-9][0-9]*$ ]] || { echo "not a positive number: $n" >&2; exit 2; }
done
[ -z "$pin" ] || [[ "$pin" =~ ^[0-9]+$ ]] || { echo "not a processor number: $pin" >&2; exit 2; }

need=()
pkgs=(hyperfine ripgrep time)
[ -n "${TREE:-}" ] || pkgs+=(linux-source)
# Only its own column needs ugrep: without root to install it, that is left out.
[ "$(id -u)" -ne 0 ] || pkgs+=(ugrep)
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
    [ "$(id -u)" -eq 0 ] || { echo "missing packages: ${need[*]}" >&2; exit 1; }
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${need[@]}"
fi

mkdir -p "$data"
if [ -n "${TREE:-}" ]; then
    tree=$(realpath "$TREE")
else
    tree=$(find "$data" -maxdepth 1 -type d -name 'linux-source-*' | sort | tail -n1)
    if [ -z "$tree" ]; then
        tarball=$(ls /usr/src/linux-source-*.tar.* | sort | tail -n1)
        tar xf "$tarball" -C "$data"
        tree=$(find "$data" -maxdepth 1 -type d -name 'linux-source-*' | sort | tail -n1)
    fi
fi
[ -d "$tree" ] || { echo "no tree at $tree" >&2; exit 1; }

rutree="$data/ru1251-${ru_files}x$ru_lines"
if [ ! -f "$rutree/.complete" ]; then
    rm -rf "$rutree"
    "$here/make-ru1251-tree.sh" "$rutree" "$ru_files" "$ru_lines" >/dev/null
    touch "$rutree/.complete"
fi
rutree8="$data/ru-utf8-${ru_files}x$ru_lines"
if [ ! -f "$rutree8/.complete" ]; then
    rm -rf "$rutree8"
    "$here/make-ru1251-tree.sh" --utf8 "$rutree8" "$ru_files" "$ru_lines" >/dev/null
    touch "$rutree8/.complete"
fi

empty="$data/empty"
mkdir -p "$empty"
[ -z "$(ls -A "$empty")" ] || { echo "$empty is not empty" >&2; exit 1; }

# Every line 100 bytes and a hit for the rare phrase.
bigdir="$data/lines-$big_lines"
big="$bigdir/many-lines.txt"
# The checks need neither this file nor the long line below.
if [ "$check_only" -eq 0 ] && { [ ! -f "$big" ] || [ "$(stat -c %s "$big")" -ne $((big_lines * 100)) ]; }; then
    mkdir -p "$bigdir"
    awk -v n="$big_lines" -v p="$rare" 'BEGIN {
        pad = sprintf("%*s", 99 - 9 - 1 - length(p) - 1, "")
        gsub(/ /, ".", pad)
        for (i = 0; i < n; ++i) printf "%09d %s %s\n", i, p, pad
    }' >"$big.tmp"
    mv "$big.tmp" "$big"
fi

# One line of LINE_BYTES letters with the rare phrase at its start.
longdir="$data/line-$line_bytes"
long="$longdir/one-line.txt"
long_size=$((line_bytes + ${#rare} + 12))
if [ "$check_only" -eq 0 ] && { [ ! -f "$long" ] || [ "$(stat -c %s "$long")" -ne "$long_size" ]; }; then
    mkdir -p "$longdir"
    { printf 'start %s ' "$rare"; head -c "$line_bytes" /dev/zero | tr '\0' a; printf ' end\n'; } >"$long.tmp"
    mv "$long.tmp" "$long"
fi

# hyperfine runs the commands without a shell and splits them on blanks and
# quotes: paths must not hold a quote of their own.
for p in "$harness" "$floor" "$finder" "$tree" "$rutree" "$rutree8" "$empty" "$bigdir" "$longdir"; do
    case "$p" in *"'"* | *'"'* | *'\'*) echo "a quote in a path is not supported: $p" >&2; exit 2 ;; esac
done
for p in "$rare" "$common" "$ru"; do
    case "$p" in *"'"* | *'"'* | *'\'*) echo "a quote in a phrase is not supported: $p" >&2; exit 2 ;; esac
done
have_floor=1
[ -x "$floor" ] || have_floor=0
have_finder=1
[ -x "$finder" ] || have_finder=0
have_ugrep=1
command -v ugrep >/dev/null || have_ugrep=0
[ "$check_only" -eq 0 ] || [ "$have_finder" -eq 1 ] || {
    echo "no quillomb-find at $finder: build the project first" >&2
    exit 1
}

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
table="$out/table.tsv"

echo "tree: $tree ($(find "$tree" -type f | wc -l) files, $(du -sh "$tree" | cut -f1))"
echo "Windows-1251 tree: $rutree ($(find "$rutree" -type f -name '*.txt' | wc -l) files, $(du -sh "$rutree" | cut -f1))"
echo "UTF-8 tree: $rutree8 ($(find "$rutree8" -type f -name '*.txt' | wc -l) files, $(du -sh "$rutree8" | cut -f1))"
[ "$check_only" -eq 1 ] || echo "big file: $big ($big_lines lines, $(du -h "$big" | cut -f1))"
echo "harness: $harness"
if [ "$have_floor" -eq 1 ]; then echo "read floor: $floor"; else echo "read floor: none at $floor, its column is skipped"; fi
if [ "$have_finder" -eq 1 ]; then echo "quillomb-find: $finder"; else echo "quillomb-find: none at $finder, rows f1-f5 are skipped"; fi
if [ "$have_ugrep" -eq 1 ]; then ugrep --version | head -n1 | cut -d' ' -f1-2; else echo "ugrep: missing, its column is skipped"; fi
echo "$(nproc) cores${pin:+, every timed command on processor $pin}; hyperfine $(hyperfine --version | cut -d' ' -f2); $(rg --version | sed -n 1p); $(grep --version | head -n1)"
echo

rg_=(rg -j1 --no-ignore --hidden -F)

# Sorted names; the harness ends each with a line break, as rg and grep do.
count_diff() { comm -3 "$1" "$2" | wc -l; }

# quillomb-find against the harness, the window's own search. Names
# (-l, zero-ended) must be the same in the same order; with -n, each line
# "NAME\0N:TEXT" of quillomb-find is set in the harness's form, the name
# once and each line behind a tab, and both must be the same bytes.
find_differs=0
find_check() {
    local what=$1 dir=$2 phrase=$3 mode=$4 rc=0
    shift 4
    local h_opts=(-0) f_opts=(-0)
    if [ "$mode" = names ]; then h_opts+=(-l); f_opts+=(-l); else h_opts+=(-n); f_opts+=(-n); fi
    "$harness" "${h_opts[@]}" "$@" "$dir" '*' "$phrase" 2>/dev/null >"$out/h.bin" || true
    "$finder" "${f_opts[@]}" "$@" -- "$phrase" "$dir" 2>"$out/f.err" >"$out/f.bin" || rc=$?
    python3 - "$out/h.bin" "$out/f.bin" "$mode" "$what" "$rc" "$out/f.err" <<'PY' || find_differs=1
import sys
harness, found, mode, what, rc, err = sys.argv[1:]
h = open(harness, "rb").read()
f = open(found, "rb").read()
if mode == "lines":
    # NAME\0N:TEXT\n, a name never holding a zero byte and a line never a
    # line break: rebuilt as the harness writes them.
    out, last, at = bytearray(), None, 0
    while at < len(f):
        z = f.index(b"\0", at)
        nl = f.index(b"\n", z)
        name, line = f[at:z], f[z + 1:nl + 1]
        if name != last:
            out += name + b"\0"
            last = name
        out += b"\t" + line
        at = nl + 1
    f = bytes(out)
names = h.count(b"\0")
lines = h.count(b"\n")
shown = f"{names} files" + (f", {lines} lines" if mode == "lines" else "")
status = "" if rc in ("0", "1") else f"; quillomb-find ended with {rc}: " + \
    open(err, "rb").read().decode("utf-8", "replace").strip().split("\n")[0]
if h == f:
    print(f"{what}: quillomb-find -{'l' if mode == 'names' else 'n'} the same as the harness, {shown}{status}")
    sys.exit(0)
def entries(b):
    return b.replace(b"\0", b"\n").split(b"\n")
a, b = entries(h), entries(f)
first = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
found_names = f.count(b"\0")
print(f"{what}: quillomb-find DIFFERS from the harness ({shown} from the harness,"
      f" {found_names} files from quillomb-find){status}; first difference at entry {first}:")
for side, l in (("harness", a), ("quillomb-find", b)):
    print(f"    {side:13} {l[first][:200].decode('utf-8', 'replace') if first < len(l) else '(end)'}")
sys.exit(1)
PY
}

if [ "$have_finder" -eq 1 ]; then
    echo "== checks: quillomb-find finds what the harness finds, in its order =="
    find_check "'$rare' names" "$tree" "$rare" names
    find_check "'$common' lines" "$tree" "$common" lines
    find_check "'$ru' names in Windows-1251" "$rutree" "$ru" names
    find_check "'$ru' lines in Windows-1251" "$rutree" "$ru" lines
    find_check "'$ru' names in UTF-8" "$rutree8" "$ru" names
    find_check "'$ru' lines in UTF-8" "$rutree8" "$ru" lines
    find_check "'$ru' names in UTF-8, --windows-1251" "$rutree8" "$ru" names --windows-1251
    rm -f "$out/h.bin" "$out/f.bin" "$out/f.err"
    echo
fi
if [ "$check_only" -eq 1 ]; then
    [ "$find_differs" -eq 0 ] || { echo "quillomb-find and the harness differ" >&2; exit 1; }
    exit 0
fi

echo "== checks: the harness finds what the others find =="
"$harness" -l "$tree" '*' "$rare" 2>/dev/null | sort >"$out/q.txt" || true
"${rg_[@]}" -il -- "$rare" "$tree" 2>/dev/null | sort >"$out/r.txt" || true
LC_ALL=C grep -rilF -- "$rare" "$tree" 2>/dev/null | sort >"$out/g.txt" || true
echo "'$rare' names: harness $(wc -l <"$out/q.txt"), rg $(wc -l <"$out/r.txt"), grep $(wc -l <"$out/g.txt");" \
    "$(count_diff "$out/q.txt" "$out/r.txt") differ from rg, $(count_diff "$out/q.txt" "$out/g.txt") from grep"

# With lines: names are the harness's lines without a leading tab; rg ends
# each name with a zero byte (--null), so a name's colons do not matter.
"$harness" "$tree" '*' "$common" 2>/dev/null >"$out/lines.txt" || true
"${rg_[@]}" -i -n --null -- "$common" "$tree" 2>/dev/null >"$out/rlines.txt" || true
grep -av $'^\t' "$out/lines.txt" | sort >"$out/q.txt" || true
cut -d '' -f1 "$out/rlines.txt" | sort -u >"$out/r.txt"
q_lines=$(grep -ac $'^\t' "$out/lines.txt" || true)
r_lines=$(wc -l <"$out/rlines.txt")
# The shown lines' bytes as printed (UTF-8), without the tab and line break.
shown=$(grep -a $'^\t' "$out/lines.txt" | LC_ALL=C awk '{ n += length($0) - 1 } END { print n + 0 }')
echo "'$common' with lines: harness $(wc -l <"$out/q.txt") files and $q_lines lines, rg $(wc -l <"$out/r.txt") files" \
    "and $r_lines lines; $(count_diff "$out/q.txt" "$out/r.txt") files differ; lines shown: $shown bytes"

"$harness" -l "$rutree" '*' "$ru" 2>/dev/null | sort >"$out/q.txt" || true
"${rg_[@]}" -il -E windows-1251 -- "$ru" "$rutree" 2>/dev/null | sort >"$out/r.txt" || true
echo "'$ru' in Windows-1251: harness $(wc -l <"$out/q.txt") files, rg $(wc -l <"$out/r.txt") files;" \
    "$(count_diff "$out/q.txt" "$out/r.txt") differ"
"$harness" -l "$rutree8" '*' "$ru" 2>/dev/null | sort >"$out/q.txt" || true
"${rg_[@]}" -il -- "$ru" "$rutree8" 2>/dev/null | sort >"$out/r.txt" || true
echo "'$ru' in UTF-8: harness $(wc -l <"$out/q.txt") files, rg $(wc -l <"$out/r.txt") files;" \
    "$(count_diff "$out/q.txt" "$out/r.txt") differ"
rm -f "$out/lines.txt" "$out/rlines.txt"
echo

# bench ROW NAME CMD [NAME CMD]...: one hyperfine run; the first command is
# the harness, the others are set against it in the table.
bench() {
    local row=$1 json
    shift
    json="$out/$(printf '%s' "$row" | tr -c 'A-Za-z0-9' _).json"
    local args=()
    # A command starting with @ runs unpinned.
    while [ $# -gt 0 ]; do
        case "$2" in
        @*) args+=(-n "$1" "${2#@}") ;;
        *) args+=(-n "$1" "${pinned:+$pinned }$2") ;;
        esac
        shift 2
    done
    local prepare=()
    [ -z "${BENCH_PREPARE:-}" ] || prepare=(--prepare "$BENCH_PREPARE")
    hyperfine -N --output=pipe --warmup "${BENCH_WARMUP:-2}" --runs "${BENCH_RUNS:-$runs}" -i --style basic \
        "${prepare[@]}" --export-json "$json" "${args[@]}" >&2
    python3 - "$json" "$row" >>"$table" <<'PY'
import json, sys
res = json.load(open(sys.argv[1]))["results"]
q = res[0]
for r in res:
    ratio = "" if r is q else f"{q['mean'] / r['mean']:.2f}"
    print(f"{sys.argv[2]}\t{r['command']}\t{r['mean'] * 1000:.1f} ± {(r['stddev'] or 0) * 1000:.1f} ms\t{ratio}")
PY
}

# peak ROW NAME CMD...: wall time and peak memory of one run, its output
# read through a pipe as in the timed runs.
peak() {
    local row=$1 name=$2
    shift 2
    /usr/bin/time -v -o "$out/time.txt" "$@" 2>/dev/null | cat >/dev/null || true
    local kb wall
    kb=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$out/time.txt")
    wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$out/time.txt")
    printf '%s\t%s\t%s\t%s\n' "$row" "$name" "$kb" "$wall" >>"$out/peak.tsv"
}

pinned=
[ -z "$pin" ] || pinned="taskset -c $pin"

floor_args=()
[ "$have_floor" -eq 0 ] || floor_args=(read-floor "'$floor' '$tree'" read-floor+lock "'$floor' --lock '$tree'")
bench "1 rare '$rare', names" \
    quillomb "'$harness' -l '$tree' * '$rare'" \
    rg "rg -il -F -j1 --no-ignore --hidden -- '$rare' '$tree'" \
    "${floor_args[@]}"

bench "2 common '$common', lines" \
    quillomb "'$harness' '$tree' * '$common'" \
    rg "rg -i -F -n -j1 --no-ignore --hidden -- '$common' '$tree'"
peak "2 common '$common', lines" quillomb "$harness" "$tree" '*' "$common"
peak "2 common '$common', lines" rg "${rg_[@]}" -i -n -- "$common" "$tree"

rufloor_args=()
[ "$have_floor" -eq 0 ] || rufloor_args=(read-floor "'$floor' '$rutree'")
bench "3 Windows-1251 '$ru', names" \
    quillomb "'$harness' -l '$rutree' * '$ru'" \
    rg "rg -il -F -j1 --no-ignore --hidden -E windows-1251 -- '$ru' '$rutree'" \
    "${rufloor_args[@]}"
# The harness's own clock: from pressing Find to the end of the walk.
for _ in $(seq 1 "$runs"); do
    "$harness" -l --time "$rutree" '*' "$ru" 2>&1 >/dev/null | tail -n1 | sed -n 's/^search: \([0-9]*\) ms$/\1/p'
done >"$out/searchms.txt"

bench "3u UTF-8 '$ru', names" \
    quillomb "'$harness' -l '$rutree8' * '$ru'" \
    rg "rg -il -F -j1 --no-ignore --hidden -- '$ru' '$rutree8'"
for _ in $(seq 1 "$runs"); do
    "$harness" -l --time "$rutree8" '*' "$ru" 2>&1 >/dev/null | tail -n1 | sed -n 's/^search: \([0-9]*\) ms$/\1/p'
done >"$out/searchms8.txt"

BENCH_RUNS=$((runs * 4)) bench "4 empty folder" \
    quillomb "'$harness' -l '$empty' * '$rare'" \
    rg "rg -il -F -j1 --no-ignore --hidden -- '$rare' '$empty'"

# The console search against the console peers, each told to do the same
# work: case ignored, a fixed string, hidden files and no ignore files, one
# thread. In a UTF-8 locale, as a user's shell has it: grep folds Russian
# letters only there.
if [ "$have_finder" -eq 1 ]; then
    (
        export LC_ALL=C.UTF-8
        # peers OPTIONS PHRASE DIR: the peers' names and commands for bench.
        peers() {
            printf '%s\n' rg "rg -j1 -i $1 -F --no-ignore --hidden -- '$2' '$3'" \
                grep "grep -r -i $1 -F -- '$2' '$3'"
            [ "$have_ugrep" -eq 0 ] || printf '%s\n' ugrep "ugrep -r -i $1 -F --hidden -J1 -- '$2' '$3'"
        }
        mapfile -t args < <(peers -l "$rare" "$tree")
        bench "f1 rare '$rare', names" quillomb-find "'$finder' -l -- '$rare' '$tree'" "${args[@]}"

        mapfile -t args < <(peers -n "$common" "$tree")
        bench "f2 common '$common', lines" quillomb-find "'$finder' -n -- '$common' '$tree'" "${args[@]}"

        # Read as UTF-8, Windows-1251 Russian is no text: the plain peers find
        # nothing here. rg and ugrep told the one encoding do read it.
        mapfile -t args < <(peers -l "$ru" "$rutree")
        args+=("rg -E windows-1251" "rg -j1 -i -l -F --no-ignore --hidden -E windows-1251 -- '$ru' '$rutree'")
        [ "$have_ugrep" -eq 0 ] ||
            args+=("ugrep CP1251" "ugrep -r -i -l -F --hidden -J1 --encoding=CP1251 -- '$ru' '$rutree'")
        bench "f3 Windows-1251 '$ru', names (plain peers: no Windows-1251)" \
            quillomb-find "'$finder' -l -- '$ru' '$rutree'" "${args[@]}"

        mapfile -t args < <(peers -l "$ru" "$rutree8")
        bench "f4 UTF-8 '$ru', names" quillomb-find "'$finder' -l -- '$ru' '$rutree8'" "${args[@]}"

        mapfile -t args < <(peers -l "$rare" "$empty")
        BENCH_RUNS=$((runs * 4)) bench "f5 empty folder" quillomb-find "'$finder' -l -- '$rare' '$empty'" "${args[@]}"
    )
fi

cat "$big" >/dev/null
peak "5 one file, $big_lines lines" quillomb "$harness" "$bigdir" '*' "$rare"
peak "5 one file, $big_lines lines" rg "${rg_[@]}" -i -n -- "$rare" "$bigdir"

cat "$long" >/dev/null
peak "6 one line of $line_bytes bytes" quillomb "$harness" "$longdir" '*' "$rare"
peak "6 one line of $line_bytes bytes" rg "${rg_[@]}" -i -n -- "$rare" "$longdir"

if [ "${COLD:-0}" = 1 ]; then
    [ "$(id -u)" -eq 0 ] || { echo "the cold rows need root, to drop the page cache" >&2; exit 1; }
    coldfloor_args=()
    [ "$have_floor" -eq 0 ] || coldfloor_args=(read-floor "'$floor' '$tree'")
    # Every run starts from a cold cache: pages, folders and inodes dropped.
    BENCH_RUNS=${COLD_RUNS:-3} BENCH_WARMUP=0 BENCH_PREPARE="$here/drop-caches.sh" bench "7 cold '$rare', names" \
        quillomb "'$harness' -l '$tree' * '$rare'" \
        rg "rg -il -F -j1 --no-ignore --hidden -- '$rare' '$tree'" \
        "rg, all threads" "@rg -il -F --no-ignore --hidden -- '$rare' '$tree'" \
        "${coldfloor_args[@]}"
fi

window_lines=
if [ "${WINDOW:-0}" = 1 ]; then
    window_lines=$(PIN="${pin:-1}" "$here/window-shown.sh" "${APP:-$here/../build/app/quillomb}" || true)
fi

echo
echo "== times: mean ± deviation of $runs runs (empty folder: $((runs * 4))); ratio = the row's first command / other =="
column -t -s $'\t' -N row,command,time,first/other "$table"
echo
for kind in "3 Windows-1251 searchms" "3u UTF-8 searchms8"; do
    set -- $kind
    python3 - "$out/$3.txt" "$table" "$ru" "$1" "$2" <<'PY'
import re, sys
ms = [int(x) for x in open(sys.argv[1]).read().split()]
rows = [l.split("\t") for l in open(sys.argv[2])]
wall = next(r[2] for r in rows if r[0].split()[0] == sys.argv[4] and r[1] == "quillomb")
rg = next((r[2] for r in rows if r[0].split()[0] == sys.argv[4] and r[1] == "rg"), "?")
if ms:
    print(f"{sys.argv[5]} '{sys.argv[3]}': the harness's own search time {sum(ms) / len(ms):.0f} ms"
          f" (min {min(ms)}, max {max(ms)}, {len(ms)} runs) of a wall time of {wall}; rg {rg}")
else:
    print(f"{sys.argv[5]}: the harness printed no search time")
PY
done
echo
echo "== peak memory and wall time of one run =="
python3 - "$out/peak.tsv" "$shown" "$big" "$long" <<'PY'
import os, sys
shown = int(sys.argv[2])
for line in open(sys.argv[1]):
    row, name, kb, wall = line.rstrip("\n").split("\t")
    mib = int(kb) / 1024
    if row.startswith("2 "):
        base, what = shown, "shown lines"
    else:
        base, what = os.path.getsize(sys.argv[3] if row.startswith("5 ") else sys.argv[4]), "file"
    print(f"{row}: {name:9} peak {mib:8.1f} MiB, wall {wall:>8};"
          f" {what} {base / 2**20:.1f} MiB, peak/{what.split()[-1]} = {mib * 2**20 / max(base, 1):.2f}")
PY
if [ -n "$window_lines" ]; then
    echo
    echo "== main window shown: launch until mapped, mean and median in ms; ratios of means and of medians =="
    printf '%s\n' "$window_lines"
fi

# Each goal as a ratio: the figure, the limit, met or not.
echo
echo "== goals =="
printf '%s\n' "$window_lines" >"$out/window.txt"
python3 - "$table" "$out/searchms.txt" "$out/peak.tsv" "$long" "$out/window.txt" <<'PY'
import os, statistics, sys
rows = [l.rstrip("\n").split("\t") for l in open(sys.argv[1])]
def mean(row, name):
    for r in rows:
        if r[0].split()[0] == row and r[1] == name:
            return float(r[2].split()[0])
    return None
def goal(what, value, limit):
    if value is None:
        print(f"{what}: not measured")
    else:
        print(f"{what}: {value:.2f} (goal <= {limit}) {'met' if value <= limit else 'NOT MET'}")
def ratio(a, b):
    return a / b if a is not None and b else None
goal("1 rare, names: quillomb / read floor", ratio(mean("1", "quillomb"), mean("1", "read-floor")), 1.15)
goal("2 common, lines: quillomb / rg", ratio(mean("2", "quillomb"), mean("2", "rg")), 0.8)
ms = [int(x) for x in open(sys.argv[2]).read().split()]
goal("3 Windows-1251: the search itself / read floor",
     ratio(statistics.median(ms) if ms else None, mean("3", "read-floor")), 1.2)
goal("7 cold: quillomb / rg with all its threads", ratio(mean("7", "quillomb"), mean("7", "rg, all threads")), 1.0)
for line in open(sys.argv[3]):
    row, name, kb, _ = line.rstrip("\n").split("\t")
    if row.startswith("6 ") and name == "quillomb":
        extra = int(kb) * 1024 - os.path.getsize(sys.argv[4])
        print(f"6 one long line: peak - line = {extra / 2**20:.0f} MiB (goal <= 64)"
              f" {'met' if extra <= 64 * 2**20 else 'NOT MET'}")
shown = {}
for line in open(sys.argv[5]):
    f = line.split()
    if len(f) == 3 and f[0] != "ratio":
        shown[f[0]] = float(f[1])
peers = [v for k, v in shown.items() if k != "quillomb"]
goal("8 window shown: quillomb / fastest peer", ratio(shown.get("quillomb"), min(peers) if peers else None), 0.8)
PY
