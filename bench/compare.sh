#!/usr/bin/env bash
# Compares the search harness with grep and ripgrep on a large real tree,
# single-threaded with a warm cache, and measures peak memory on a 1 GiB
# file without a hit.
#
#   bench/compare.sh [HARNESS]
#
# HARNESS defaults to build/bench/quillomb-search. The tree is the Debian
# Linux kernel source package (about 80,000 files), extracted once into
# $BENCH_DATA (default /work/bench-data). Needs hyperfine, ripgrep,
# linux-source and time (the packages); installs them when run as root.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
harness=$(realpath "${1:-$here/../build/bench/quillomb-search}")
data=${BENCH_DATA:-/work/bench-data}
rare=${RARE_PHRASE:-heisenbug}
common=${COMMON_PHRASE:-include}
runs=${RUNS:-5}

[ -x "$harness" ] || { echo "no harness at $harness: build the project first" >&2; exit 1; }

need=()
for p in hyperfine ripgrep linux-source time; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
    [ "$(id -u)" -eq 0 ] || { echo "missing packages: ${need[*]}" >&2; exit 1; }
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${need[@]}"
fi

mkdir -p "$data"
tree=$(find "$data" -maxdepth 1 -type d -name 'linux-source-*' | sort | tail -n1)
if [ -z "$tree" ]; then
    tarball=$(ls /usr/src/linux-source-*.tar.* | sort | tail -n1)
    tar xf "$tarball" -C "$data"
    tree=$(find "$data" -maxdepth 1 -type d -name 'linux-source-*' | sort | tail -n1)
fi
echo "tree: $tree ($(find "$tree" -type f | wc -l) files, $(du -sh "$tree" | cut -f1))"
echo "harness: $harness"
echo "$(nproc) cores; hyperfine $(hyperfine --version | cut -d' ' -f2); $(rg --version | sed -n 1p); $(grep --version | head -n1)"

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The same files must come out, or the timing means nothing.
for phrase in "$rare" "$common"; do
    "$harness" -l "$tree" '*' "$phrase" 2>/dev/null | sort >"$out/q.txt"
    LC_ALL=C grep -rilF -- "$phrase" "$tree" | sort >"$out/g.txt" || true
    echo "phrase '$phrase': harness $(wc -l <"$out/q.txt") files, grep $(wc -l <"$out/g.txt") files," \
        "$(comm -3 "$out/q.txt" "$out/g.txt" | wc -l) differ"
done

for phrase in "$rare" "$common"; do
    hyperfine --warmup 2 --runs "$runs" --export-json "$out/$phrase.json" \
        -n quillomb "'$harness' -l '$tree' '*' '$phrase' >/dev/null 2>&1" \
        -n grep "LC_ALL=C grep -rilF -- '$phrase' '$tree' >/dev/null" \
        -n rg "rg -il -F --no-ignore --hidden -j1 -- '$phrase' '$tree' >/dev/null" \
        -i
    python3 - "$out/$phrase.json" "$phrase" <<'PY'
import json, sys
r = {x["command"]: x["mean"] for x in json.load(open(sys.argv[1]))["results"]}
q = r["quillomb"]
print(f"phrase '{sys.argv[2]}': quillomb {q:.3f} s, grep {r['grep']:.3f} s, rg -j1 {r['rg']:.3f} s;"
      f" grep/quillomb = {r['grep'] / q:.2f}, rg/quillomb = {r['rg'] / q:.2f}")
PY
done

# Peak memory: one line of 1 GiB without a hit.
big="$data/one-gib"
if [ ! -f "$big/one-line.txt" ] || [ "$(stat -c %s "$big/one-line.txt")" -ne 1073741824 ]; then
    mkdir -p "$big"
    head -c 1073741824 /dev/zero | tr '\0' 'a' >"$big/one-line.txt"
fi
/usr/bin/time -v "$harness" -l "$big" '*' "$rare" 2>"$out/time.txt" >/dev/null || true
echo "1 GiB single line, no hit: $(grep 'Maximum resident set size' "$out/time.txt"), $(grep 'Elapsed' "$out/time.txt")"
