#!/usr/bin/env bash
# The notepad under a real window manager, used as a user would: opened on a
# Windows-1251 file, typed into, saved under a name without an extension
# through Qt's own save dialog (titled in Russian when the toolkit's
# translations are installed), font size and wrapping changed from the menus,
# resized and closed; the next notepad opens at that size. Typed text is
# not closed away unasked, and a sign Windows-1251 lacks is never saved as "?".
source "$E2E_LIB"
start_x

# "Привет" in Windows-1251.
printf '\xcf\xf0\xe8\xe2\xe5\xf2\r\n' >"$E2E_TMP/in.txt"

open_memo() {
    "$GALLERY_BIN" Form07Memo "$1" >"$E2E_TMP/memo.out" 2>"$E2E_TMP/memo.log" &
    pid=$!
    E2E_PIDS+=($pid)
    win=$(wait_window '^Блокнот$') || fail "no notepad window"
    focus_window "$win"
}

# menu TITLE-INDEX: opens the menu bar's first menu with a click (no item
# active), then walks right to the menu wanted (0 is "Файл"), which opens
# with its first item active.
menu() {
    focus_window "$win"
    xdotool mousemove --window "$win" 12 8 click 1
    sleep 0.4
    local i
    for ((i = 0; i < $1; i++)); do
        xdotool key Right
        sleep 0.2
    done
}

# keys KEY...: one key at a time, with time for menus to open.
keys() {
    local k
    for k in "$@"; do
        xdotool key "$k"
        sleep 0.2
    done
}

registry() {
    cat "$XDG_CONFIG_HOME/lumvar/registry.ini" 2>/dev/null || true
}

open_memo "$E2E_TMP/in.txt"
[ "$(client_size "$win")" = "600x400" ] || fail "first notepad is $(client_size "$win"), not 600x400"
pass "notepad shown on the file at the default size"

# The memo has the focus, its cursor before the first line.
xdotool key --window "$win" ctrl+End
xdotool type --window "$win" --delay 20 "typed line"
sleep 0.3

# "Файл" > "Сохранить как..." is the fourth item.
menu 0
keys Down Down Down Down Return
dlg=$(wait_window '^(Сохранить как|Save As)$' 10) || fail "no save dialog"
focus_window "$dlg"
# The name field has the focus; a full name there is taken as it is.
xdotool key ctrl+a
xdotool type --delay 10 "$E2E_TMP/saved"
xdotool key Return
for i in $(seq 1 50); do
    [ -f "$E2E_TMP/saved.txt" ] && break
    sleep 0.1
done
[ -f "$E2E_TMP/saved.txt" ] || fail "nothing saved as saved.txt ($(ls "$E2E_TMP"))"
[ ! -e "$E2E_TMP/saved" ] || fail "saved under the bare name too"
expected=$(printf '\xcf\xf0\xe8\xe2\xe5\xf2typed line\r\n' | od -An -tx1)
[ "$(od -An -tx1 <"$E2E_TMP/saved.txt")" = "$expected" ] \
    || fail "saved bytes $(od -An -tx1 <"$E2E_TMP/saved.txt"), not the Windows-1251 text"
pass "saved as saved.txt, in Windows-1251 with CR LF"

# "Формат" > "Размер" > "14 пт": the sub-menu opens on its first item.
menu 1
keys Right Down Down Down Return
sleep 0.3
registry | grep -qi '^"Size"=dword:0*e$' || fail "size 14 not kept: $(registry)"
pass "font size 14 chosen from the menu and kept"

# "Формат" > "Перенос по словам".
menu 1
keys Down Return
sleep 0.3
registry | grep -qi '^"ScrollBars"="Both"$' || fail "wrapping off not kept: $(registry)"
pass "wrapping turned off and kept"

xdotool windowsize --sync "$win" 700 480 2>/dev/null || xdotool windowsize "$win" 700 480
sleep 0.5
[ "$(client_size "$win")" = "700x480" ] || fail "window is $(client_size "$win") after resizing to 700x480"
wmctrl -c 'Блокнот'
wait_gone "$pid" 20 || fail "closing the notepad did not end the gallery"
pass "resized to 700x480 and closed"

open_memo "$E2E_TMP/saved.txt"
[ "$(client_size "$win")" = "700x480" ] || fail "reopened at $(client_size "$win"), not 700x480"
pass "reopened at the size it was closed with"

# Typed, then closed: the question comes; "Нет" closes without saving.
saved_bytes=$(od -An -tx1 <"$E2E_TMP/saved.txt")
xdotool key --window "$win" ctrl+End
xdotool type --window "$win" --delay 20 "dropped"
sleep 0.3
wmctrl -c 'Блокнот'
ask=$(wait_window '^lumvar-gallery: блокнот$' 10) || fail "closing after typing asked nothing"
kill -0 "$pid" 2>/dev/null || fail "the notepad closed before the question was answered"
focus_window "$ask"
# "Да" has the focus; "Нет" is next.
xdotool key Tab space
wait_gone "$pid" 20 || fail "\"Нет\" did not close the notepad"
[ "$(od -An -tx1 <"$E2E_TMP/saved.txt")" = "$saved_bytes" ] || fail "\"Нет\" changed the file"
pass "closing after typing asks to save; \"Нет\" closes and leaves the file"

# "₽" has no Windows-1251 byte: "Да" to the question leads to the offer of
# UTF-8; declined, nothing is written and the window stays; taken, the file
# is UTF-8 and holds the sign, never "?".
open_memo "$E2E_TMP/in.txt"
# xdotool types a sign outside the keyboard map through a key it remaps for
# a moment, which a busy program can read after the map is back; the
# clipboard hands it over whole. xclip serves it until the display ends.
printf '₽' | xclip -selection clipboard >/dev/null 2>&1
xdotool key --window "$win" ctrl+End ctrl+v
sleep 0.3
wmctrl -c 'Блокнот'
ask=$(wait_window '^lumvar-gallery: блокнот$' 10) || fail "closing after pasting ₽ asked nothing"
focus_window "$ask"
xdotool key Return
sleep 1
offer=$(wait_window '^lumvar-gallery: блокнот$' 10) || fail "saving ₽ in Windows-1251 offered nothing"
[ "$offer" != "$ask" ] || fail "the question stayed after \"Да\""
focus_window "$offer"
# "Отмена" is the second button.
xdotool key Tab space
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "the notepad closed although its save was cancelled"
[ "$(od -An -tx1 <"$E2E_TMP/in.txt")" = "$(printf '\xcf\xf0\xe8\xe2\xe5\xf2\r\n' | od -An -tx1)" ] \
    || fail "the cancelled save wrote $(od -An -tx1 <"$E2E_TMP/in.txt")"
pass "closing with ₽ added: the UTF-8 offer comes; cancelled, the file and the window stay"

# "Файл" > "Сохранить" is the third item.
menu 0
keys Down Down Down Return
offer=$(wait_window '^lumvar-gallery: блокнот$' 10) || fail "Сохранить with ₽ offered nothing"
focus_window "$offer"
xdotool key Return
for i in $(seq 1 50); do
    [ "$(cat "$E2E_TMP/in.txt")" = $'Привет₽\r' ] && break
    sleep 0.1
done
[ "$(od -An -tx1 <"$E2E_TMP/in.txt")" = "$(printf 'Привет₽\r\n' | od -An -tx1)" ] \
    || fail "saved in UTF-8 as $(od -An -tx1 <"$E2E_TMP/in.txt")"
wmctrl -c 'Блокнот'
wait_gone "$pid" 20 || fail "the saved notepad did not close at once"
pass "saved in UTF-8 with the sign; closed without a question"

# Modal: the text as edited comes back when the window is closed.
"$GALLERY_BIN" Form07Memo "E2E memo" "one|two" "" true >"$E2E_TMP/modal.out" 2>"$E2E_TMP/modal.log" &
pid=$!
E2E_PIDS+=($pid)
win=$(wait_window '^E2E memo$') || fail "no modal notepad"
focus_window "$win"
xdotool key --window "$win" ctrl+End Return
xdotool type --window "$win" --delay 20 "three"
sleep 0.3
[ ! -s "$E2E_TMP/modal.out" ] || fail "the modal notepad handed its text back before closing"
wmctrl -c 'E2E memo'
wait_gone "$pid" 20 || fail "the modal notepad did not close"
[ "$(cat "$E2E_TMP/modal.out")" = $'one\ntwo\nthree' ] || fail "handed back '$(cat "$E2E_TMP/modal.out")'"
pass "the modal notepad hands back the edited lines"
