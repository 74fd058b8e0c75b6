#!/usr/bin/env bash
# The information windows under a real window manager: the program-info
# window's "Фото" opens the photo window on top of it and "QR-код" runs its
# handler; the hidden author window opens when its key sequence is typed into
# one of the program's windows, stays open on Esc and closes on Shift+Esc.
source "$E2E_LIB"
start_x

"$GALLERY_BIN" Form23ProgramInfo "E2E info" "Проверка окна" "1.0" "01.02.2024" "16.12.2026" true \
    >"$E2E_TMP/info.out" 2>"$E2E_TMP/info.log" &
pid=$!
E2E_PIDS+=($pid)
win=$(wait_window '^О программе "E2E info"$') || fail "no program-info window"
focus_window "$win"
pass "program-info window shown, client area $(client_size "$win")"
title_bar_without_buttons "$win"
drag_by_title "$win"
click_close_box "$win"
title_bar_buttons_refused "$win" "$pid"
pass "a title bar that moves the window, the move function alone; the close box does nothing, a minimise is undone"
focus_window "$win"

# "OK" has the focus; the column goes on to "Фото", then "QR-код".
xdotool key Tab space
foto=$(wait_window '^Мое фото!$' 10) || fail "Фото opened no photo window"
[ "$(client_size "$foto")" = "200x240" ] || fail "photo window's client area is $(client_size "$foto"), not 200x240"
pass "Фото opens the photo window at the photo's size"
wmctrl -c 'Мое фото!'
wait_no_window '^Мое фото!$' || true
kill -0 "$pid" 2>/dev/null || fail "closing the photo window ended the program-info window"
focus_window "$win"

# The focus is back on "Фото"; on to "QR-код", then round to "OK".
xdotool key Tab space
sleep 0.5
[ "$(cat "$E2E_TMP/info.out")" = QR ] || fail "QR-код printed '$(cat "$E2E_TMP/info.out")'"
kill -0 "$pid" 2>/dev/null || fail "QR-код closed the window"
xdotool key Tab Return
wait_gone "$pid" 20 || fail "OK did not close the program-info window"
pass "QR-код runs its handler and OK closes the window"

"$GALLERY_BIN" AuthorBiography >"$E2E_TMP/bio.out" 2>"$E2E_TMP/bio.log" &
pid=$!
E2E_PIDS+=($pid)
win=$(wait_window '^lumvar-gallery: AuthorBiography$') || fail "no window to type into"
focus_window "$win"
sleep 1
xdotool search --onlyvisible --name '^Команда Quillomb$' >/dev/null 2>&1 && fail "the author window showed untyped"

# A wrong start and a pause of more than five seconds lead nowhere.
xdotool key shift+q
xdotool type --delay 60 "uil"
sleep 5.5
xdotool type --delay 60 "omb31415926"
sleep 1
xdotool search --onlyvisible --name '^Команда Quillomb$' >/dev/null 2>&1 \
    && fail "the author window opened although the typing paused for 5.5 s"
pass "a pause of more than five seconds starts the sequence over"

focus_window "$win"
xdotool key shift+q
xdotool type --delay 60 "uilomb31415926"
bio=$(wait_window '^Команда Quillomb$' 10) || fail "the key sequence did not open the author window"
[ "$(client_size "$bio")" = "700x240" ] || fail "author window's client area is $(client_size "$bio"), not 700x240"
[ "$(head -n1 "$E2E_TMP/bio.out")" = opened ] || fail "the gallery did not see the window open"
pass "the key sequence opens the author window"

focus_window "$bio"
xdotool key Escape
sleep 0.7
xdotool search --onlyvisible --name '^Команда Quillomb$' >/dev/null 2>&1 || fail "Esc alone closed the author window"
pass "Esc alone leaves the author window open"

xdotool key shift+Escape
wait_gone "$pid" 20 || fail "Shift+Esc did not close the author window"
[ "$(cat "$E2E_TMP/bio.out" | tr '\n' ' ')" = "opened closed " ] || fail "gallery printed '$(cat "$E2E_TMP/bio.out")'"
pass "Shift+Esc closes the author window"
