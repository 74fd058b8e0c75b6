#!/usr/bin/env bash
# The selection dialog under a real window manager: a text typed into the
# drop-down that is not in the list comes back with index -1; "OK" with an
# empty box is answered with a message and the dialog stays; a double click
# in the list box picks that row.
source "$E2E_LIB"
start_x

"$GALLERY_BIN" Form03Selection 0 "E2E drop" "" "красный|зелёный|синий" -1 "" false >"$E2E_TMP/drop.out" 2>"$E2E_TMP/drop.log" &
pid=$!
E2E_PIDS+=($pid)
win=$(wait_window '^E2E drop$') || fail "no selection window"
focus_window "$win"
xdotool key --window "$win" Escape
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "Esc closed the dialog"
pass "Esc leaves the dialog open"

# The box starts empty and has the focus: Enter is refused.
xdotool key --window "$win" Return
box=$(wait_window '^lumvar-gallery$' 10) || fail "OK with an empty box showed no message"
focus_window "$box"
xdotool key Return
wait_no_window '^lumvar-gallery$' || true
kill -0 "$pid" 2>/dev/null || fail "the refused OK closed the dialog"
pass "OK with an empty box is refused and the dialog stays"

focus_window "$win"
# Latin letters: xdotool loses keys it must first map onto a spare keycode.
xdotool type --delay 20 "violet"
sleep 0.3
xdotool key Return
wait_gone "$pid" 20 || fail "Enter did not end the dialog"
[ "$(cat "$E2E_TMP/drop.out")" = "$(printf -- '-1\nviolet')" ] \
    || fail "typed text gave '$(cat "$E2E_TMP/drop.out")'"
pass "a typed text not in the list gives -1 and that text"

"$GALLERY_BIN" Form03Selection 1 "E2E list" "" "красный|зелёный|синий" -1 "" false >"$E2E_TMP/list.out" 2>"$E2E_TMP/list.log" &
pid=$!
E2E_PIDS+=($pid)
win=$(wait_window '^E2E list$') || fail "no list selection window"
focus_window "$win"
# One line of message, then the list: its first row lies a few pixels below.
xdotool mousemove --window "$win" 40 42 click --repeat 2 --delay 60 1
wait_gone "$pid" 20 || fail "double click did not end the dialog"
[ "$(cat "$E2E_TMP/list.out")" = "$(printf '0\nкрасный')" ] || fail "double click gave '$(cat "$E2E_TMP/list.out")'"
pass "a double click picks the row"
