#!/usr/bin/env bash
# Writes a tree of real Russian text, each file in one of four encodings,
# for measuring how well the search tells them apart file by file:
#
#   bench/make-ru-real-tree.sh [DIR]
#
# DIR (default $BENCH_DATA/ru-real, BENCH_DATA being the user's cache folder,
# ${XDG_CACHE_HOME:-$HOME/.cache}/quillomb-bench) is the tree to search;
# DIR-truth beside it, never searched, holds each file again as UTF-8 under
# the same relative path, manifest.tsv (each file's path and encoding) and
# sources.txt (the packages the text came from, with their versions).
#
# The text is Debian's own Russian: the manual pages of manpages-ru and
# manpages-ru-dev rendered to plain text, one file per page (man1 to man8);
# every 64th saying of fortunes-ru, one per file (fortunes); the Russian
# messages of a fixed list of base programs, a few KB a file (messages); and
# three short files from each page's NAME line (short): one word, the line's
# description in capitals, the line itself. Short texts are where an 8-bit
# encoding is hardest to tell from another.
#
# Within each folder the files take UTF-8, CP1251, KOI8-R and CP866 in
# turn, so every folder holds all four side by side and the names tell
# nothing. A character an 8-bit encoding lacks is transliterated (« to << or
# — to -- where they are missing) or becomes "?", so every file is valid in
# its own encoding; the UTF-8 copy in DIR-truth is that file decoded back,
# so it is exactly what a reader of the right encoding sees.
#
# The same packages give the same tree. A finished tree is left alone (its
# mark is DIR-truth/.complete): remove both folders to make it again. As
# root it installs the packages it reads when missing. Pages are rendered
# JOBS at a time (default: the number of processors).
set -euo pipefail
data=${BENCH_DATA:-${XDG_CACHE_HOME:-$HOME/.cache}/quillomb-bench}
out=$(realpath -m "${1:-$data/ru-real}")
truth="$out-truth"
jobs=${JOBS:-$(nproc)}
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "not a positive number: $jobs" >&2; exit 2; }
export LC_ALL=C.UTF-8

if [ -f "$truth/.complete" ] && [ -d "$out" ]; then
    echo "$out: made already ($(($(wc -l <"$truth/manifest.tsv") - 1)) files)"
    exit 0
fi

need=()
for p in manpages-ru manpages-ru-dev fortunes-ru man-db groff-base bsdextrautils python3; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
    [ "$(id -u)" -eq 0 ] || { echo "missing packages: ${need[*]}" >&2; exit 1; }
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${need[@]}"
fi

start=$(date +%s)
mkdir -p "$(dirname "$out")"
work=$(mktemp -d "$out.work.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Pages only: Debian makes every page that merely includes another a link.
dpkg -L manpages-ru manpages-ru-dev | grep -E '^/usr/share/man/ru/man[1-9]/[^/]+\.gz$' | sort |
    while IFS= read -r page; do [ -L "$page" ] || printf '%s\0' "$page"; done >"$work/pages"

# Rendered at 80 columns, left-aligned and unhyphenated, as a user reading
# it in a terminal would have it, with the overstrikes for bold taken out.
render() {
    local page=$1 dest
    dest="$2/$(basename "$(dirname "$page")")/$(basename "$page" .gz).txt"
    mkdir -p "$(dirname "$dest")"
    MANWIDTH=80 MANPAGER=cat PAGER=cat man --nj --nh -E UTF-8 -l "$page" 2>/dev/null |
        col -bx >"$dest"
}
export -f render
# shellcheck disable=SC2016 # the inner shell expands them
xargs -0 -P "$jobs" -I{} bash -c 'render "$1" "$2"' _ {} "$work/pages.txt" <"$work/pages"

{
    echo "# $(date -u +%Y-%m-%dT%H:%MZ)"
    dpkg-query -W -f='${Package}\t${Version}\n' manpages-ru manpages-ru-dev fortunes-ru man-db groff-base
} >"$work/sources.txt"

python3 - "$work" <<'EOF'
import gettext, os, re, subprocess, sys

work = sys.argv[1]
src = os.path.join(work, 'utf8')        # the text before encoding
tree = os.path.join(work, 'tree')
truth = os.path.join(work, 'truth')
files = {}                              # relative path -> UTF-8 text


def add(rel, text):
    files[rel] = text


cyrillic = re.compile('[А-яЁё]')

# Pages: drop one that came out empty or without a Russian letter.
pages = os.path.join(work, 'pages.txt')
names = []                               # (page, NAME line) for short files
for sect in sorted(os.listdir(pages)):
    for name in sorted(os.listdir(os.path.join(pages, sect))):
        with open(os.path.join(pages, sect, name), encoding='utf-8', errors='replace') as f:
            text = f.read()
        if not cyrillic.search(text):
            continue
        add(f'{sect}/{name}', text)
        lines = text.split('\n')
        for i, line in enumerate(lines):
            if line.strip() in ('ИМЯ', 'НАЗВАНИЕ'):
                # The line may wrap: it runs to the next empty line.
                rest = []
                for more in lines[i + 1:]:
                    if not more.strip():
                        break
                    rest.append(more.strip())
                first = ' '.join(rest)
                if ' - ' in first and cyrillic.search(first):
                    names.append((name[:-4], first))
                break

# Short files: three from every page's NAME line.
for k, (page, line) in enumerate(names):
    desc = line.split(' - ', 1)[1].strip()
    words = re.findall('[А-яЁё]+', desc)
    if not words:
        continue
    # The last word is most often a noun: "каталога", "файла", "процесса".
    word = words[-1]
    # Half without the closing newline, as a short note is often saved.
    add(f'short/word-{k:04d}.txt', word + ('\n' if k % 2 else ''))
    add(f'short/title-{k:04d}.txt', desc.rstrip('.').upper() + '\n')
    add(f'short/line-{k:04d}.txt', line + '\n')

# Sayings: one in 64, each a file of its own.
fdir = '/usr/share/games/fortunes/ru'
n = 0
for name in sorted(os.listdir(fdir)):
    path = os.path.join(fdir, name)
    if name.endswith(('.dat', '.u8')) or os.path.islink(path) or not os.path.isfile(path):
        continue
    with open(path, encoding='utf-8', errors='replace') as f:
        sayings = re.split(r'(?m)^%\n', f.read())
    for i, s in enumerate(sayings):
        if s.strip() and n % 64 == 0:
            add(f'fortunes/{name}-{i:05d}.txt', s if s.endswith('\n') else s + '\n')
        n += s.strip() != ''

# Messages: each program's translations in the order of their English
# originals, cut into files of at most 4 KB, ten files a program at most.
domains = ('Linux-PAM adduser apt bash coreutils diffutils dpkg findutils grep '
           'libc make man-db sed shadow systemd tar wget').split()
used = []
for d in domains:
    path = f'/usr/share/locale/ru/LC_MESSAGES/{d}.mo'
    if not os.path.isfile(path):
        continue
    with open(path, 'rb') as f:
        cat = gettext.GNUTranslations(f)._catalog
    msgs = [v.strip() for k, v in sorted(cat.items(), key=lambda kv: str(kv[0]))
            if k not in ('', ('', 0)) and cyrillic.search(v)]
    if not msgs:
        continue
    chunk, size, part = [], 0, 0
    for m in msgs + [None]:
        if m is None or (size + len(m.encode()) + 1 > 4096 and chunk):
            add(f'messages/{d}-{part:02d}.txt', '\n'.join(chunk) + '\n')
            chunk, size, part = [], 0, part + 1
            if part == 10 or m is None:
                break
        chunk.append(m)
        size += len(m.encode()) + 1
    used.append(d)

encodings = ['UTF-8', 'CP1251', 'KOI8-R', 'CP866']


def iconv(data, src, dst):
    r = subprocess.run(['iconv', '-c', '-f', src, '-t', dst], input=data,
                       capture_output=True)
    # 1: some character could not be converted and was left out, as asked.
    if r.returncode not in (0, 1):
        sys.exit(f'iconv {src} to {dst}: {r.stderr.decode(errors="replace")}')
    return r.stdout


folders = sorted({rel.split('/')[0] for rel in files})
manifest = ['path\tencoding']
counts = {}
for fi, folder in enumerate(folders):
    rels = sorted(r for r in files if r.split('/')[0] == folder)
    for i, rel in enumerate(rels):
        enc = encodings[(i + fi) % 4]
        data = files[rel].encode('utf-8')
        if enc != 'UTF-8':
            data = iconv(data, 'UTF-8', enc + '//TRANSLIT')
        back = data if enc == 'UTF-8' else iconv(data, enc, 'UTF-8')
        for root, content in ((tree, data), (truth, back)):
            dest = os.path.join(root, rel)
            os.makedirs(os.path.dirname(dest), exist_ok=True)
            with open(dest, 'wb') as f:
                f.write(content)
        manifest.append(f'{rel}\t{enc}')
        counts[(folder, enc)] = counts.get((folder, enc), 0) + 1

with open(os.path.join(truth, 'manifest.tsv'), 'w') as f:
    f.write('\n'.join(manifest) + '\n')
with open(os.path.join(work, 'sources.txt'), 'a') as f:
    f.write('messages\t' + ' '.join(used) + '\n')
os.replace(os.path.join(work, 'sources.txt'), os.path.join(truth, 'sources.txt'))

print('folder    ' + ''.join(f'{e:>8}' for e in encodings))
for folder in folders:
    print(f'{folder:10}' + ''.join(f'{counts.get((folder, e), 0):8}' for e in encodings))
print(f'{"all":10}' + ''.join(
    f'{sum(c for (_, e2), c in counts.items() if e2 == e):8}' for e in encodings))
EOF

rm -rf "$out" "$truth"
mv "$work/tree" "$out"
mv "$work/truth" "$truth"
touch "$truth/.complete"
echo "$out: $(find "$out" -type f | wc -l) files, $(du -sh "$out" | cut -f1), made in $(($(date +%s) - start)) s"
