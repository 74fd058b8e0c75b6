#!/usr/bin/env bash
# A fresh install: no display for what needs none, a first start in a fresh
# home that finds the phrase at once, names that are not UTF-8 handed to the
# editor and the clipboard in their bytes, and the Windows-1251-only setting
# shown in the window.
source "$E2E_LIB"

start_x
export HOME="$E2E_TMP/home" XDG_CONFIG_HOME="$E2E_TMP/home/.config" XDG_DATA_HOME="$E2E_TMP/home/.local/share"
export XDG_CACHE_HOME="$E2E_TMP/home/.cache" XDG_RUNTIME_DIR="$E2E_TMP/runtime"
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
app="$E2E_TMP/app"
install_copy "$app"

# Without a display: what the command line asks is answered, in Russian,
# and the toolkit is never started.
nodisplay() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$app/quillomb" "$@"; }
for args in "--bogus|Неизвестный параметр: --bogus" "--set-unicode=maybe|только on или off" \
    "--set-close-password|Неизвестный параметр: --set-close-password"; do
    arg=${args%%|*} want=${args#*|} rc=0
    err=$(nodisplay "$arg" 2>&1 >/dev/null) || rc=$?
    [ "$rc" = 2 ] || fail "$arg without a display exited with $rc: $err"
    case "$err" in *"$want"*"Подробнее: quillomb --help"*) ;; *) fail "$arg printed '$err'" ;; esac
done
help=$(nodisplay --help) || fail "--help without a display exited with $?"
case "$help" in *set-close-password*) fail "--help still offers --set-close-password" ;; esac
pass "a mistaken option without a display: a Russian message and status 2"

tree="$E2E_TMP/tree"
mkdir -p "$tree/sub"
printf 'Привет, мир\n' >"$tree/привет.txt"
# A name and a line in Windows-1251: "привет".
raw=$(printf '\xef\xf0\xe8\xe2\xe5\xf2')
printf '\xcf\xf0\xe8\xe2\xe5\xf2 \xe8\xe7 \xe0\xf0\xf5\xe8\xe2\xe0\r\n' >"$tree/sub/$raw.txt"
# The editor records its arguments, each ended by a zero byte.
edited="$E2E_TMP/edited.log"
editor="$E2E_TMP/editor.sh"
printf '#!/bin/sh\nprintf "%%s\\000" "$@" >"%s"\n' "$edited" >"$editor"
chmod +x "$editor"
printf '\xd0\xe5\xe4\xe0\xea\xf2\xee\xf0="%s" {file}\r\n' "$editor" >"$app/Программа.ini"

# First start, a folder and a phrase, no mask: the hit is shown.
[ ! -e "$app/Список папок.ini" ] || fail "a history file before the first start"
start_app "$app" "$tree" привет
sleep 1.5
memo=$(lines_panel_text)
case "$memo" in
*"$tree/привет.txt"$'\n''Привет, мир'*) ;;
*) fail "the first search does not show the hit: '$memo'" ;;
esac
case "$memo" in
*'Привет из архива'*) ;;
*) fail "the file named in Windows-1251 was not found: '$memo'" ;;
esac
pass "a first start in a fresh home finds the phrase at once"

# The second found file is the one named in Windows-1251 (a folder's files
# come before its sub-folders). "Копировать путь" is its menu's third item.
xdotool mousemove --window "$win" 520 29 click 3
sleep 0.5
xdotool key Down Down Down Return
sleep 0.3
uri=$(xclip -o -selection clipboard -t text/uri-list 2>/dev/null | tr -d '\r\n' || true)
[ "$uri" = "file://$tree/sub/%EF%F0%E8%E2%E5%F2.txt" ] || fail "the clipboard's URI list holds '$uri'"
pass "the copied path's URI keeps the name's bytes"

# Its line in the lines panel, "Открыть в редакторе" third from the menu's end.
xdotool mousemove --window "$win" 520 29 click 1
sleep 0.3
xdotool mousemove --window "$win" 100 88 click 3
sleep 0.5
xdotool key Up Up Up Return
for i in $(seq 1 50); do [ -s "$edited" ] && break; sleep 0.1; done
printf '%s/sub/%s.txt\0' "$tree" "$raw" >"$E2E_TMP/want.log"
cmp -s "$edited" "$E2E_TMP/want.log" || fail "the editor was given '$(od -c "$edited" | head -5)'"
pass "the editor gets the name's own bytes"
close_app
[ ! -s "$E2E_TMP/app.log" ] || fail "the program printed: $(cat "$E2E_TMP/app.log")"
[ "$(head -n1 "$app/Список папок.ini" | tr -d '\r')" = "*" ] || fail "the history's mask is '$(head -n1 "$app/Список папок.ini")'"
pass "nothing printed; the mask \"*\" went into the history"

# The setting is kept without a display, and the window says so.
out=$(nodisplay --set-unicode=off 2>&1) || fail "--set-unicode=off without a display exited with $?"
[ -z "$out" ] || fail "--set-unicode=off printed '$out'"
start_app "$app"
read -r cw ch < <(xwininfo -id "$win" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')
xdotool mousemove --window "$win" $((cw - cw * 470 / 912 + 3)) $((ch - 9)) mousedown 1
xdotool mousemove --window "$win" $((cw - 3)) $((ch - 9)) mouseup 1
sleep 0.3
counts=$(xclip -o -selection primary 2>/dev/null || true)
[ "$counts" = "только Windows-1251" ] || fail "with Unicode off the counts panel reads '$counts'"
close_app
nodisplay --set-unicode=on || fail "--set-unicode=on without a display exited with $?"
start_app "$app"
xdotool mousemove --window "$win" $((cw - cw * 470 / 912 + 3)) $((ch - 9)) mousedown 1
xdotool mousemove --window "$win" $((cw - 3)) $((ch - 9)) mouseup 1
sleep 0.3
counts=$(xclip -o -selection primary 2>/dev/null || true)
[ "$counts" != "только Windows-1251" ] || fail "with Unicode on again the panel still says Windows-1251 alone"
close_app
pass "--set-unicode works without a display, and Windows-1251 alone shows in the counts panel"
