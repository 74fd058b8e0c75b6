#!/usr/bin/env bash
# The real program: Escape opens the history removal dialog; two folders are
# ticked (one of them the last searched folder of line 2) and confirmed. The
# history file loses the other one at once and keeps line 2's.
source "$E2E_LIB"
start_x

app="$E2E_TMP/app"
install_copy "$app"
printf '*.txt\r\nx\r\n/data/b/\r\n/data/a/\r\n/data/b/\r\n/data/c/\r\n' >"$app/Список папок.ini"

start_app "$app"

xdotool key Escape
dlg=$(wait_window 'выбор нескольких элементов из списка' 10) || fail "Escape did not open the removal dialog"
pass "Escape opened the removal dialog"
focus_window "$dlg"
# The list has the keys: the last item (/data/c/) and the one above (/data/b/).
xdotool key End space Up space
sleep 0.2
xdotool key Return

printf '*.txt\r\nx\r\n/data/b/\r\n/data/a/\r\n/data/b/\r\n' >"$E2E_TMP/want.ini"
for i in $(seq 1 50); do
    cmp -s "$E2E_TMP/want.ini" "$app/Список папок.ini" && break
    sleep 0.1
done
cmp -s "$E2E_TMP/want.ini" "$app/Список папок.ini" ||
    fail "history file is '$(od -c "$app/Список папок.ini" | head -5)'"
pass "the ticked folder left the history file; line 2's folder stayed"

close_app
