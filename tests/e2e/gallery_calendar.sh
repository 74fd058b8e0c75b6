#!/usr/bin/env bash
# The calendar date picker under a real window manager: it moves by its title
# bar and refuses the close request, Esc leaves it open, a day clicked on the
# month page comes back from "OK"; a date typed that does not exist is refused
# with the message and the dialog stays until corrected.
source "$E2E_LIB"
start_x

# Without a message the page's top-left corner is at (8, 48) and "OK" at
# (84, 340) in the client area; the grid's cells are 32 x 30 with two title
# rows. March 2024 starts on a Friday: the 20th is a Wednesday in week row 4.
page_x=8 page_y=48
ok_x=$((84 + 37)) ok_y=$((340 + 12))
field_x=100 field_y=316
cell_x() { echo $((page_x + $1 * 32 + 16)); }
cell_y() { echo $((page_y + $1 * 30 + 15)); }

"$GALLERY_BIN" Form41CalendarS "" "05.03.2024" true >"$E2E_TMP/click.out" 2>"$E2E_TMP/click.log" &
pid=$!
E2E_PIDS+=($pid)
win=$(wait_window '^Выберите дату!$') || fail "no calendar window"
focus_window "$win"
[ "$(client_size "$win")" = "244x373" ] || fail "client area is $(client_size "$win"), not 244x373"
pass "calendar window shown, client area 244x373"

# A title bar that moves the window, and only the move function asked for.
# openbox draws close and minimise boxes on any title bar all the same: its
# close request is refused, not taken for "OK", and a minimise is undone.
title_bar_without_buttons "$win"
pass "a title bar, and the move function alone asked for"
drag_by_title "$win"
pass "the window moves when dragged by its title bar"
click_close_box "$win"
title_bar_buttons_refused "$win" "$pid"
[ ! -s "$E2E_TMP/click.out" ] || fail "the close request ended the dialog with '$(cat "$E2E_TMP/click.out")'"
pass "the close box and the close request leave the dialog open, a minimise is undone"
focus_window "$win"

xdotool key --window "$win" Escape
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "Esc closed the dialog"
pass "Esc leaves the dialog open"

xdotool mousemove --window "$win" "$(cell_x 2)" "$(cell_y 5)"
sleep 0.2
xdotool click 1
sleep 0.3
xdotool mousemove --window "$win" "$ok_x" "$ok_y" click 1
wait_gone "$pid" 20 || fail "OK did not end the dialog"
[ "$(cat "$E2E_TMP/click.out")" = "20.03.2024" ] || fail "clicked day gave '$(cat "$E2E_TMP/click.out")'"
pass "a day clicked on the page and OK give 20.03.2024"

"$GALLERY_BIN" Form41CalendarS "" "05.03.2024" true >"$E2E_TMP/typed.out" 2>"$E2E_TMP/typed.log" &
pid=$!
E2E_PIDS+=($pid)
win=$(wait_window '^Выберите дату!$') || fail "no calendar window"
focus_window "$win"
# The field overwrites position by position and steps over its separators.
xdotool mousemove --window "$win" "$field_x" "$field_y" click 1
xdotool key --window "$win" Home
xdotool type --window "$win" --delay 30 "31022024"
sleep 0.3
xdotool mousemove --window "$win" "$ok_x" "$ok_y" click 1
box=$(wait_window '^lumvar-gallery: календарь$' 10) || fail "31.02.2024 and OK showed no message"
focus_window "$box"
xdotool key Return
wait_no_window '^lumvar-gallery: календарь$' || true
sleep 0.3
kill -0 "$pid" 2>/dev/null || fail "the refused OK closed the dialog"
xdotool search --onlyvisible --name '^Выберите дату!$' >/dev/null 2>&1 || fail "the dialog is no longer shown"
pass "31.02.2024 and OK show the message and the dialog stays"

focus_window "$win"
xdotool mousemove --window "$win" "$field_x" "$field_y" click 1
xdotool key --window "$win" Home
xdotool type --window "$win" --delay 30 "29"
sleep 0.3
xdotool mousemove --window "$win" "$ok_x" "$ok_y" click 1
wait_gone "$pid" 20 || fail "OK after the correction did not end the dialog"
[ "$(cat "$E2E_TMP/typed.out")" = "29.02.2024" ] || fail "corrected date gave '$(cat "$E2E_TMP/typed.out")'"
pass "the corrected 29.02.2024 is taken"
