#!/usr/bin/env bash
# The coordinate dialog under a real window manager: an hour angle typed into
# the angle field shows up in its radian field at once (copied from there as
# a user would), and "OK" hands the radians back.
source "$E2E_LIB"
start_x

coord='Часовой угол|Склонение|1|-0.5|||h|°|0|24|-90|90|12|180|0'
"$GALLERY_BIN" Form42Coordinate "$coord" >"$E2E_TMP/coord.out" 2>"$E2E_TMP/coord.log" &
pid=$!
E2E_PIDS+=($pid)
win=$(wait_window '^Точное значение координат$') || fail "no coordinate window"
focus_window "$win"
pass "coordinate window shown, client area $(client_size "$win")"

# The hour field has the focus; the mask skips its literals while typing.
xdotool key --window "$win" ctrl+a Delete
xdotool type --window "$win" --delay 30 "063000"
sleep 0.3
# Two fields on is the hour angle's radian field; Tab selects its text.
xdotool key --window "$win" Tab Tab ctrl+c
sleep 0.3
# The radians are written with the user's decimal separator.
shown=$(clipboard | tr , .)
# 6h30m is 6.5/12 of pi.
[ "$shown" = "1.70169602069447" ] || fail "radian field showed '$shown' after typing 06h30'00\""
pass "the typed angle shows its radians: $shown"

xdotool key Return
wait_gone "$pid" 20 || fail "Enter did not accept the dialog"
[ "$(sed -n 1p "$E2E_TMP/coord.out")" = true ] || fail "OK gave $(cat "$E2E_TMP/coord.out")"
[ "$(sed -n 2p "$E2E_TMP/coord.out")" = "Часовой угол:" ] || fail "name came back as $(sed -n 2p "$E2E_TMP/coord.out")"
[ "$(sed -n 4p "$E2E_TMP/coord.out" | tr , .)" = "1.70169602069447" ] || fail "AlfaStr came back as $(sed -n 4p "$E2E_TMP/coord.out")"
[ "$(sed -n 6p "$E2E_TMP/coord.out")" = "1.70169602069447" ] || fail "AlfaReal came back as $(sed -n 6p "$E2E_TMP/coord.out")"
pass "OK returns the radians and the names with their colons"
