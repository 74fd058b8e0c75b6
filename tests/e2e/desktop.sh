#!/usr/bin/env bash
# The program among the desktop's own tools: started on a folder and a phrase
# it searches at once; a double-click opens a found file with the desktop's
# default opener and the file menu copies its path and shows its folder; the
# lines panel opens a line's file in the editor set; the counts panel sums
# up the search. The opener is a recording script that the desktop's mime
# settings name the default for text files and folders.
source "$E2E_LIB"

# Help and the version need no display, and speak Russian.
out=$(DISPLAY= "$QUILLOMB_BIN" --help) || fail "--help exited with $?"
for want in 'Использование: quillomb [ПАПКА [ФРАЗА]] [--mask МАСКА]' '--version' '--set-unicode=on|off'; do
    case "$out" in *"$want"*) ;; *) fail "--help lacks '$want': $out" ;; esac
done
[ "$(DISPLAY= "$QUILLOMB_BIN" --version)" = "Quillomb 0.1" ] || fail "--version printed '$("$QUILLOMB_BIN" --version)'"
rc=0
err=$(QT_QPA_PLATFORM=offscreen "$QUILLOMB_BIN" --frobnicate 2>&1 >/dev/null) || rc=$?
[ "$rc" = 2 ] || fail "an unknown option exited with $rc"
case "$err" in *"Неизвестный параметр: --frobnicate"*) ;; *) fail "an unknown option printed '$err'" ;; esac
pass "--help and --version print in Russian, an unknown option is refused"

start_x
command -v xdg-open >/dev/null || fail "xdg-open is missing (xdg-utils)"

app="$E2E_TMP/app"
install_copy "$app"
tree="$E2E_TMP/tree"
mkdir -p "$tree/sub" "$tree/locked"
# "Таблица цен" and "таблица" in Windows-1251, as the files searched are.
printf '\xd2\xe0\xe1\xeb\xe8\xf6\xe0 \xf6\xe5\xed\r\nlast\r\n' >"$tree/a.txt"
printf '\xf2\xe0\xe1\xeb\xe8\xf6\xe0\n' >"$tree/sub/b.ini"
printf '\xf2\xe0\xe1\xeb\xe8\xf6\xe0\n' >"$tree/sub/c.dat"
printf '\xf2\xe0\xe1\xeb\xe8\xf6\xe0\n' >"$tree/locked/d.txt"
ordinary=0
if [ "$(id -u)" -ne 0 ]; then
    ordinary=1
    chmod 000 "$tree/locked/d.txt"
fi

# The desktop's opener: a fake application that records what it was given.
opened="$E2E_TMP/opened.log"
record="$E2E_TMP/record.sh"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s"\n' "$opened" >"$record"
chmod +x "$record"
export XDG_DATA_HOME="$E2E_TMP/data"
mkdir -p "$XDG_DATA_HOME/applications"
cat >"$XDG_DATA_HOME/applications/recorder.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Recorder
Exec=$record %f
MimeType=text/plain;inode/directory;
EOF
cat >"$XDG_CONFIG_HOME/mimeapps.list" <<EOF
[Default Applications]
text/plain=recorder.desktop
inode/directory=recorder.desktop
EOF
# No desktop is named, so the generic opener is used; no session bus, so the
# folder is opened rather than shown by a file manager.
export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID DBUS_SESSION_BUS_ADDRESS

# The editor: another recorder, set in the program's settings file, whose
# lines are Windows-1251 ("Редактор=").
edited="$E2E_TMP/edited.log"
editor="$E2E_TMP/my editor.sh"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s"\n' "$edited" >"$editor"
chmod +x "$editor"
printf '\xd0\xe5\xe4\xe0\xea\xf2\xee\xf0="%s" +{line} {file}\r\n' "$editor" >"$app/Программа.ini"

# Started on a folder and a phrase: the search runs without a key pressed.
start_app "$app" "$tree" таблица --mask '*.txt;*.ini'
sleep 1.5
memo=$(lines_panel_text)
case "$memo" in
*"$tree/a.txt"$'\n''Таблица цен'*) ;;
*) fail "the lines panel lacks the hit in a.txt: '$memo'" ;;
esac
case "$memo" in
*"$tree/sub/b.ini"*) ;;
*) fail "the second mask found nothing: '$memo'" ;;
esac
case "$memo" in
*c.dat*) fail "a file outside both masks was listed: '$memo'" ;;
esac
pass "started on a folder and a phrase, the search ran with both masks"

# The counts panel: selected with the mouse, it lands in the primary selection.
read -r _ _ cw ch < <(xwininfo -id "$win" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print 0, 0, w, h}')
xdotool mousemove --window "$win" $((cw - cw * 470 / 912 + 3)) $((ch - 9)) mousedown 1
xdotool mousemove --window "$win" $((cw - 40)) $((ch - 9))
sleep 0.2
xdotool mousemove --window "$win" $((cw - 3)) $((ch - 9)) mouseup 1
sleep 0.3
counts=$(xclip -o -selection primary 2>/dev/null || true)
if [ "$ordinary" -eq 1 ]; then
    want='3 папки · 3 файла · найдено: 2 файла, 2 строки · не прочитано: 1 файл · '
else
    want='3 папки · 3 файла · найдено: 3 файла, 3 строки · не прочитано: 0 файлов · '
fi
case "$counts" in
*"$want"*) ;;
*) fail "the counts panel reads '$counts', not '$want…'" ;;
esac
pass "the counts panel sums up the search$([ "$ordinary" -eq 1 ] && echo ', an unreadable file among them')"

# Double-click on the first found file: the default opener gets the file.
: >"$opened"
xdotool mousemove --window "$win" 520 15 click --repeat 2 --delay 80 1
for i in $(seq 1 50); do [ -s "$opened" ] && break; sleep 0.1; done
[ "$(cat "$opened")" = "$tree/a.txt" ] || fail "the opener was given '$(cat "$opened")'"
pass "a double-click opens the file with the desktop's default application"

# The file menu: "Копировать путь" is its third item, "Открыть папку" its second.
xdotool mousemove --window "$win" 520 15 click 3
sleep 0.5
xdotool key Down Down Down Return
sleep 0.3
[ "$(clipboard)" = "$tree/a.txt" ] || fail "Копировать путь copied '$(clipboard)'"
: >"$opened"
xdotool mousemove --window "$win" 520 15 click 3
sleep 0.5
xdotool key Down Down Return
for i in $(seq 1 50); do [ -s "$opened" ] && break; sleep 0.1; done
[ "$(cat "$opened")" = "$tree" ] || fail "Открыть папку opened '$(cat "$opened")'"
pass "the file menu copies the path and opens the folder"

# The lines panel, showing the first file's line (its first) on its first
# row: the menu's third item from the bottom, "Открыть в редакторе", starts
# the editor. The first file is a.txt: a folder's files come before its
# sub-folders.
xdotool mousemove --window "$win" 520 15 click 1
sleep 0.3
xdotool mousemove --window "$win" 100 88 click 3
sleep 0.5
xdotool key Up Up Up Return
for i in $(seq 1 50); do [ -s "$edited" ] && break; sleep 0.1; done
[ "$(cat "$edited" 2>/dev/null)" = "+1
$tree/a.txt" ] || fail "the editor was given '$(cat "$edited" 2>/dev/null)'"
pass "the lines panel opens the clicked line's file in the editor set"

close_app
[ ! -s "$E2E_TMP/app.log" ] || fail "the program printed: $(cat "$E2E_TMP/app.log")"
pass "nothing printed"
