#!/usr/bin/env bash
# The calendar picker and the program-information window under xfwm4, a
# window manager that honours the function hint: each has a title bar that
# moves it and draws no close, minimise or maximise box (only its shade
# button), and a close request sent anyway is still refused.
source "$E2E_LIB"
command -v xfwm4 >/dev/null || { echo "SKIP: xfwm4 is not installed (./dev test installs it)"; exit 77; }
start_x xfwm4

# check_window TITLE-REGEX WHAT: the window of that title, shown by the
# gallery run $pid; sets win.
check_window() {
    local actions a
    win=$(wait_window "$1") || fail "no $2 under xfwm4"
    focus_window "$win"
    title_bar_without_buttons "$win"
    actions=$(allowed_actions "$win")
    grep -qx MOVE <<<"$actions" || fail "xfwm4 does not offer to move the $2 (allowed: $actions)"
    # xfwm4 lists the close action for every window (its menu and keys send
    # the request, which is refused below) but draws no close box for it.
    for a in MINIMIZE MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE; do
        ! grep -qx "$a" <<<"$actions" || fail "xfwm4 offers $a on the $2 (allowed: $actions)"
    done
    pass "the $2 has a title bar, and neither minimise, maximise nor resize on offer"
    drag_by_title "$win"
    pass "the $2 moves when dragged by its title bar"
    title_bar_buttons_refused "$win" "$pid"
    pass "a close request leaves the $2 open, a minimise is undone"
    focus_window "$win"
}

"$GALLERY_BIN" Form41CalendarS "" "05.03.2024" true >"$E2E_TMP/calendar.out" 2>"$E2E_TMP/calendar.log" &
pid=$!
E2E_PIDS+=($pid)
check_window '^Выберите дату!$' "calendar picker"
# "OK" without a message sits at (84, 340) in the client area.
xdotool mousemove --window "$win" $((84 + 37)) $((340 + 12)) click 1
wait_gone "$pid" 20 || fail "OK did not end the calendar picker"
[ "$(cat "$E2E_TMP/calendar.out")" = "05.03.2024" ] || fail "the calendar gave '$(cat "$E2E_TMP/calendar.out")'"
pass "OK ends the moved calendar picker with its date"

"$GALLERY_BIN" Form23ProgramInfo "E2E info" "" "1.0" "" "" false >"$E2E_TMP/info.out" 2>"$E2E_TMP/info.log" &
pid=$!
E2E_PIDS+=($pid)
check_window '^О программе "E2E info"$' "program-info window"
# "OK" has the focus.
xdotool key Return
wait_gone "$pid" 20 || fail "OK did not close the program-info window"
pass "OK closes the moved program-info window"
