#!/usr/bin/env bash
# Writes a tree of Russian prose in Windows-1251 for the search harness:
#
#   bench/make-ru1251-tree.sh [--utf8 | --koi8-r | --cp866] DIR [FILES] [LINES]
#
# FILES (default 3000) files of LINES (default 300) lines each, in 30
# folders, from a fixed word list and a fixed seed, so every run writes the
# same tree. About one file in fifty holds "таблица" in some case, one line.
# With --utf8 the same text is left in UTF-8 (no byte-order mark); with
# --koi8-r or --cp866 it is written in KOI8-R or CP866 instead: the same
# files, lines and hits, byte for byte the same text but for the encoding,
# so a tree of each can be searched for the same names.
set -euo pipefail
usage='usage: make-ru1251-tree.sh [--utf8 | --koi8-r | --cp866] DIR [FILES] [LINES]'
encoding=CP1251
case "${1:-}" in
--utf8) encoding=UTF-8; shift ;;
--koi8-r) encoding=KOI8-R; shift ;;
--cp866) encoding=CP866; shift ;;
-*) echo "$usage" >&2; exit 2 ;;
esac
dir=${1:?$usage}
files=${2:-3000}
lines=${3:-300}
mkdir -p "$dir"

words='и в не на я быть он с что а по это она этот к но они мы как из у который
то за свой что весь год от так о для ты же все тот мочь вы человек такой его
сказать только или ещё бы себя один как уже до время если сам когда другой
вот говорить наш мой знать стать при чтобы дело жизнь кто первый очень два
день её новый рука даже во со раз где там под можно ну какой после их работа
без самый потом надо хотеть ли слово идти большой должен место иметь ничто
то сейчас тут лицо каждый друг нет теперь ни глаз тоже тогда видеть вопрос
через да здесь дом да потому сторона какой-то думать сделать страна жить
чем мир об последний случай голова более делать что-то смотреть ребёнок
просто конечно сила российский конец перед несколько вид система всегда
основной город часть дверь история отчёт таблицы табличный сведения данные
письмо журнал ёлка щука объём подъезд цена цифра чашка шкаф южный эхо фонарь'

awk -v files="$files" -v lines="$lines" -v dir="$dir" -v words="$words" '
BEGIN {
    srand(20261216)
    n = split(words, w, /[ \n]+/)
    for (f = 0; f < files; ++f) {
        sub_ = sprintf("%s/d%02d", dir, f % 30)
        if (f < 30) system("mkdir -p " sub_)
        path = sprintf("%s/f%05d.txt", sub_, f)
        hit = (f % 50 == 7) ? int(rand() * lines) : -1
        for (l = 0; l < lines; ++l) {
            len = 6 + int(rand() * 10)
            s = ""
            for (k = 0; k < len; ++k) {
                t = w[1 + int(rand() * n)]
                if (k == 0) t = toupper(substr(t, 1, 1)) substr(t, 2)
                s = s (k ? " " : "") t
            }
            if (l == hit) s = s " ТАБЛИЦА"
            print s "." > path
        }
        close(path)
    }
}'
# awk wrote UTF-8: convert every file in place. Every letter of the word
# list is in all three 8-bit sets, ё too, so iconv drops nothing.
if [ "$encoding" != UTF-8 ]; then
    find "$dir" -name '*.txt' -print0 | while IFS= read -r -d '' f; do
        iconv -f UTF-8 -t "$encoding" "$f" >"$f.8bit" && mv "$f.8bit" "$f"
    done
fi
echo "$dir: $(find "$dir" -type f | wc -l) files, $(du -sh "$dir" | cut -f1)"
