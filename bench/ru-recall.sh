#!/usr/bin/env bash
# How many of the files that hold a phrase the console search finds in a
# tree of mixed encodings, and how many it finds wrongly, per encoding:
#
#   bench/ru-recall.sh [TREE_DIR] [PROGRAM [ARG...]]
#
# TREE_DIR (default $BENCH_DATA/ru-real, made by make-ru-real-tree.sh) is
# searched; TREE_DIR-truth beside it holds every file as UTF-8 and
# manifest.tsv, each file's encoding. A file belongs in the answer when a line
# of its UTF-8 text holds the phrase with letter case ignored, and nothing
# else: ё and е stay two letters, as the search keeps them.
#
# PROGRAM (default build/find/quillomb-find) runs as PROGRAM [ARG...] -l
# PHRASE TREE_DIR, in the C.UTF-8 locale. For each phrase and each of
# UTF-8, CP1251, KOI8-R and CP866 it prints the files that hold the phrase
# (truth), those found (tp), found wrongly (fp) and missed (fn), recall and
# precision, then the same over all phrases and over the short files alone.
# An empty TREE_DIR is the default one. ugrep -r -i -l -F and
# rg -i -l -F (no ignore files, hidden files too) follow when installed:
# they read UTF-8 alone, so they can find the UTF-8 files and no others (and
# ugrep 3.11 ignores the case of Latin letters alone: it misses "Ошибка").
#
# Environment: PHRASES, the phrases separated by commas (default
# файл,пользователь,каталог,ошибка); LIST=1 also names every file found
# wrongly or missed, with its encoding; BENCH_DATA as for compare.sh.
#
# Exits 0, or 2 when the program under test exits with 2 (an error).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
data=${BENCH_DATA:-${XDG_CACHE_HOME:-$HOME/.cache}/quillomb-bench}
tree=$(realpath -m "${1:-$data/ru-real}")
[ $# -eq 0 ] || shift
if [ $# -eq 0 ]; then
    set -- "$here/../build/find/quillomb-find"
fi
[ -d "$tree" ] || { echo "no tree at $tree: make it with make-ru-real-tree.sh" >&2; exit 2; }
[ -f "$tree-truth/manifest.tsv" ] || { echo "no $tree-truth/manifest.tsv" >&2; exit 2; }
command -v "$1" >/dev/null || { echo "no program $1: build the project first" >&2; exit 2; }
export LC_ALL=C.UTF-8

exec python3 - "$tree" "$@" <<'EOF'
import os, shutil, subprocess, sys

tree, program = sys.argv[1], sys.argv[2:]
truth = tree + '-truth'
phrases = [p for p in os.environ.get('PHRASES', 'файл,пользователь,каталог,ошибка').split(',') if p]
show = os.environ.get('LIST') == '1'
encodings = ['UTF-8', 'CP1251', 'KOI8-R', 'CP866']

enc_of = {}
with open(os.path.join(truth, 'manifest.tsv'), encoding='utf-8') as f:
    for line in f.read().split('\n')[1:]:
        if line:
            rel, enc = line.split('\t')
            enc_of[rel] = enc
lines_of = {}
for rel in enc_of:
    with open(os.path.join(truth, rel), encoding='utf-8') as f:
        lines_of[rel] = f.read().lower().split('\n')
holds = {p: {rel for rel, lines in lines_of.items() if any(p.lower() in l for l in lines)}
         for p in phrases}

totals = {e: sum(1 for v in enc_of.values() if v == e) for e in encodings}
print(f'{tree}: {len(enc_of)} files, ' +
      ', '.join(f'{e} {totals[e]}' for e in encodings))

runs = [(os.path.basename(program[0]), program, True)]
if shutil.which('ugrep'):
    runs.append(('ugrep', ['ugrep', '-r', '-i', '-l', '-F'], False))
if shutil.which('rg'):
    runs.append(('rg', ['rg', '-i', '-l', '-F', '--no-ignore', '--hidden'], False))


def ratio(a, b):
    return f'{a / b:.3f}' if b else '-'


def row(name, phrase, enc, t, tp, fp, fn):
    print(f'{name:14} {phrase:14} {enc:8} {t:6} {tp:6} {fp:6} {fn:6} '
          f'{ratio(tp, tp + fn):>7} {ratio(tp, tp + fp):>9}')


status = 0
for name, cmd, ours in runs:
    print()
    print(f'{"program":14} {"phrase":14} {"encoding":8} {"truth":>6} {"tp":>6} {"fp":>6} '
          f'{"fn":>6} {"recall":>7} {"precision":>9}')
    sums = {}

    def add(key, counts):
        sums[key] = [a + b for a, b in zip(sums.get(key, [0, 0, 0, 0]), counts)]

    for p in phrases:
        try:
            r = subprocess.run(cmd + ['-l', p, tree] if ours else cmd + ['--', p, tree],
                               stdin=subprocess.DEVNULL, capture_output=True)
        except OSError as e:
            sys.stderr.write(f'{name}: {e}\n')
            sys.exit(2)
        if r.returncode not in (0, 1):
            sys.stderr.write(f'{name} "{p}": exit {r.returncode}: '
                             f'{r.stderr.decode(errors="replace").strip()}\n')
            if ours and r.returncode == 2:
                status = 2
        found = set()
        for n in r.stdout.decode('utf-8', 'surrogateescape').split('\n'):
            if n:
                found.add(os.path.relpath(os.path.abspath(n), tree))
        stray = found - enc_of.keys()
        if stray:
            print(f'{name}: {len(stray)} names not in the manifest, such as {min(stray)}')
        for e in encodings + ['all']:
            mine = {rel for rel, v in enc_of.items() if e in ('all', v)}
            t = holds[p] & mine
            wrong, missed = (found & mine) - t, t - found
            row(name, p, e, len(t), len(found & t), len(wrong), len(missed))
            add(e, (len(t), len(found & t), len(wrong), len(missed)))
            # Short files again on their own: the fewer the letters, the
            # harder the guess, and among the long pages a miss there is lost.
            short = {rel for rel in mine if rel.startswith('short/')}
            add((e, 'short'), (len(t & short), len(found & t & short),
                               len(wrong & short), len(missed & short)))
            if show and e != 'all':
                for rel in sorted(wrong):
                    print(f'    fp {e:8} {rel}')
                for rel in sorted(missed):
                    print(f'    fn {e:8} {rel}')
    for e in encodings + ['all']:
        row(name, 'all phrases', e, *sums[e])
    for e in encodings + ['all']:
        row(name, 'short files', e, *sums[(e, 'short')])
sys.exit(status)
EOF
