#!/usr/bin/env bash
# The real program: Escape with the folder drop-down open closes the list and
# nothing else; the removal dialog opens only on the next Escape.
source "$E2E_LIB"
start_x

app="$E2E_TMP/app"
install_copy "$app"
printf '*.txt\r\nx\r\n/data/b/\r\n/data/a/\r\n/data/b/\r\n' >"$app/Список папок.ini"
cp "$app/Список папок.ini" "$E2E_TMP/before.ini"

start_app "$app"
removal='выбор нескольких элементов из списка'

# Focus starts in the folder box; Alt+Down drops its list down.
popups_before=$(visible_windows)
xdotool key --window "$win" alt+Down
for i in $(seq 1 50); do
    [ "$(visible_windows)" -gt "$popups_before" ] && break
    sleep 0.1
done
[ "$(visible_windows)" -gt "$popups_before" ] || fail "the folder list did not drop down"
xdotool key Escape
if wait_window "$removal" 2 >/dev/null; then
    fail "Escape that closed the folder list opened the removal dialog"
fi
[ "$(visible_windows)" -eq "$popups_before" ] || fail "the folder list is still open after Escape"
pass "Escape closed the folder list only"

focus_window "$win"
xdotool key Escape
dlg=$(wait_window "$removal" 10) || fail "Escape with the list closed did not open the removal dialog"
focus_window "$dlg"
# Nothing ticked: OK changes nothing.
xdotool key Return
wait_no_window "$removal" || true
cmp -s "$E2E_TMP/before.ini" "$app/Список папок.ini" || fail "history file changed without a tick"
pass "the next Escape opened the removal dialog"

close_app
