#!/usr/bin/env bash
# The input dialog under a real window manager, typed into as a user would:
# Esc leaves it open, "OK" on blank fields only warns, Tab reaches the second
# of three fields and Enter accepts; the name dialog folds what is typed.
source "$E2E_LIB"
start_x

"$GALLERY_BIN" Form02Input "E2E input" "Первое:|Второе:|Третье:" >"$E2E_TMP/input.out" 2>"$E2E_TMP/input.log" &
pid=$!
E2E_PIDS+=($pid)
win=$(wait_window '^E2E input$') || fail "no input window"
focus_window "$win"
pass "input window shown, client area $(client_size "$win")"

xdotool key --window "$win" Escape
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "Esc closed the dialog"
pass "Esc leaves the dialog open"

xdotool key --window "$win" Return
wait_window '^lumvar-gallery$' 10 >/dev/null || fail "OK on blank fields gave no warning"
sleep 0.5
# The warning is modal and has the focus.
xdotool key Return
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "OK on blank fields closed the dialog"
pass "OK on blank fields warns and keeps the dialog open"

focus_window "$win"
xdotool key --window "$win" Tab
xdotool type --window "$win" --delay 20 "  only the second  "
# Enter accepts on the press and the window goes: the release must not
# name it, so the key goes to whatever has the focus.
xdotool key Return
wait_gone "$pid" 20 || fail "Enter did not accept the dialog"
expected=$'\nonly the second\n\n'
[ "$(cat "$E2E_TMP/input.out"; echo .)" = "$expected." ] \
    || fail "result was $(od -c "$E2E_TMP/input.out" | head -3), not an empty, a trimmed and an empty line"
pass "only the second field filled: three lines, the second trimmed"

"$GALLERY_BIN" Form02InputName "" >"$E2E_TMP/name.out" 2>"$E2E_TMP/name.log" &
pid=$!
E2E_PIDS+=($pid)
win=$(wait_window '^lumvar-gallery: ввод имени$') || fail "no name window"
focus_window "$win"
# A Russian layout beside the Latin one gives the Cyrillic letters key codes
# of their own: xdotool would otherwise borrow one code per letter and give
# it back before the program reads it, and letters would come out wrong.
setxkbmap -layout us,ru
sleep 0.3
xdotool type --window "$win" --delay 50 "иВАНОВ"
xdotool key Return
wait_gone "$pid" 20 || fail "Enter did not accept the name dialog"
[ "$(cat "$E2E_TMP/name.out")" = "Иванов" ] || fail "name came back as '$(cat "$E2E_TMP/name.out")', not Иванов"
pass "the name mask turns иВАНОВ into Иванов"

# Deleting the capital leaves the next letter first, and a capital.
"$GALLERY_BIN" Form02InputName "Иванов" >"$E2E_TMP/name2.out" 2>"$E2E_TMP/name2.log" &
pid=$!
E2E_PIDS+=($pid)
win=$(wait_window '^lumvar-gallery: ввод имени$') || fail "no name window"
focus_window "$win"
xdotool key --window "$win" Home Delete
xdotool key Return
wait_gone "$pid" 20 || fail "Enter did not accept the name dialog"
[ "$(cat "$E2E_TMP/name2.out")" = "Ванов" ] || fail "Home, Delete gave '$(cat "$E2E_TMP/name2.out")', not Ванов"
pass "Home, Delete in Иванов gives Ванов"

# The browse button: the folder tree opens on top at the field's folder, the
# folder picked there lands in the field, and "OK" returns it.
mkdir -p "$E2E_TMP/tree/start/picked"
"$GALLERY_BIN" Form02InputDirName "E2E dir" "" "$E2E_TMP/tree/start" >"$E2E_TMP/dir.out" 2>"$E2E_TMP/dir.log" &
pid=$!
E2E_PIDS+=($pid)
win=$(wait_window '^E2E dir$') || fail "no folder input window"
focus_window "$win"
# The field has the focus; Tab reaches its "Обзор..." button.
xdotool key --window "$win" Tab space
pick_first_subfolder
kill -0 "$pid" 2>/dev/null || fail "closing the tree ended the input dialog"
focus_window "$win"
# The focus is back on "Обзор...", where Enter would browse again: back to the field.
xdotool key --window "$win" shift+Tab
sleep 0.2
xdotool key Return
wait_gone "$pid" 20 || fail "Enter did not accept the folder input dialog"
[ "$(cat "$E2E_TMP/dir.out")" = "$E2E_TMP/tree/start/picked/" ] \
    || fail "folder input gave '$(cat "$E2E_TMP/dir.out")', not the picked folder"
pass "the browse button picks a folder in the tree and the field returns it"
