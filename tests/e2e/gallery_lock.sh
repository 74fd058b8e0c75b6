#!/usr/bin/env bash
# The program lock under a real window manager, typed into as a user would:
# two different PINs leave the program unlocked; two equal ones lock it, and
# then a wrong PIN is refused and the right one unlocks it.
source "$E2E_LIB"
start_x

# Every caption of the lock's dialogs starts with the program's title.
caption() { echo "^lumvar-gallery: $1\$"; }

# answer TITLE [TEXT]: in the window titled TITLE, types TEXT (if any) and
# presses Enter; fails when the window does not come or does not go.
answer() {
    local win
    win=$(wait_window "$(caption "$1")" 10) || fail "no window '$1'"
    focus_window "$win"
    [ $# -lt 2 ] || xdotool type --window "$win" --delay 20 "$2"
    # Enter acts on the press and the window goes: the release goes to
    # whatever has the focus.
    xdotool key Return
    wait_no_window "$(caption "$1")" 10 || fail "Enter left '$1' open"
}

# lock_dialogs PIN1 PIN2 RESULT-CAPTION: the dialogs of one lock.
lock_dialogs() {
    answer "блокировка программы!"
    answer "PIN № 1" "$1"
    answer "PIN № 2" "$2"
    answer "$3"
}

"$GALLERY_BIN" ProgramBlokirowkaWkl "E2E" >"$E2E_TMP/mismatch.out" 2>"$E2E_TMP/mismatch.log" &
pid=$!
E2E_PIDS+=($pid)
lock_dialogs 1234 4321 "разблокировано!"
wait_gone "$pid" 20 || fail "the lock did not end after its last box"
[ "$(cat "$E2E_TMP/mismatch.out")" = "false" ] || fail "two PINs gave '$(cat "$E2E_TMP/mismatch.out")', not false"
pass "two different PINs: told it stays unlocked, and false"

"$GALLERY_BIN" ProgramBlokirowkaOtkl "E2E" >"$E2E_TMP/wrong.out" 2>"$E2E_TMP/wrong.log" &
pid=$!
E2E_PIDS+=($pid)
lock_dialogs 2468 2468 "заблокировано!"
answer "снятие блокировки" 1357
answer "ошибка пароля!"
wait_gone "$pid" 20 || fail "the unlock did not end after its error box"
[ "$(cat "$E2E_TMP/wrong.out")" = $'true\nfalse' ] \
    || fail "lock and wrong PIN gave '$(cat "$E2E_TMP/wrong.out")', not true and false"
pass "locked with two equal PINs; a wrong PIN is refused"

"$GALLERY_BIN" ProgramBlokirowkaOtkl "E2E" >"$E2E_TMP/right.out" 2>"$E2E_TMP/right.log" &
pid=$!
E2E_PIDS+=($pid)
lock_dialogs 2468 2468 "заблокировано!"
answer "снятие блокировки" 2468
answer "разблокировано!"
wait_gone "$pid" 20 || fail "the unlock did not end after its box"
[ "$(cat "$E2E_TMP/right.out")" = $'true\ntrue' ] \
    || fail "lock and right PIN gave '$(cat "$E2E_TMP/right.out")', not true and true"
pass "locked, then unlocked with the right PIN"
