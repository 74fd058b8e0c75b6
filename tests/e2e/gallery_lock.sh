#!/usr/bin/env bash
# The program lock under a real window manager, typed into as a user would:
# two different PINs leave the program unlocked; two equal ones lock it, and
# then a wrong PIN is refused and the right one unlocks it. A new password is
# typed twice; the scrambled system text reads back as this machine's.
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

# answer_one TITLE [TEXT]: as answer, where the next window has the same
# title: waits for this window, not its title, to go.
answer_one() {
    local win i
    win=$(wait_window "$(caption "$1")" 10) || fail "no window '$1'"
    focus_window "$win"
    [ $# -lt 2 ] || xdotool type --window "$win" --delay 20 "$2"
    xdotool key Return
    for i in $(seq 1 50); do
        xdotool search --onlyvisible --name "$(caption "$1")" 2>/dev/null | grep -qx "$win" || return 0
        sleep 0.1
    done
    fail "Enter left '$1' open"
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

"$GALLERY_BIN" ParolSozdat "" "" "" >"$E2E_TMP/parol.out" 2>"$E2E_TMP/parol.log" &
pid=$!
E2E_PIDS+=($pid)
answer_one "ввод пароля" "secret7"
answer_one "ввод пароля" "secret7"
wait_gone "$pid" 20 || fail "ParolSozdat did not end after the second password"
[ "$(cat "$E2E_TMP/parol.out")" = $'true\nsecret7' ] \
    || fail "two equal passwords gave '$(cat "$E2E_TMP/parol.out")', not true and the password"
pass "ParolSozdat: the password typed twice is the new one"

"$GALLERY_BIN" ParolSozdat "Первый:" "Второй:" "Не совпали" >"$E2E_TMP/parol2.out" 2>"$E2E_TMP/parol2.log" &
pid=$!
E2E_PIDS+=($pid)
answer_one "ввод пароля" "secret7"
answer_one "ввод пароля" "secret8"
# The box that says so has the same title.
answer_one "ввод пароля"
wait_gone "$pid" 20 || fail "ParolSozdat did not end after its error box"
[ "$(cat "$E2E_TMP/parol2.out")" = $'false' ] \
    || fail "two different passwords gave '$(cat "$E2E_TMP/parol2.out")', not false and no password"
pass "ParolSozdat: passwords that differ are refused"

scrambled=$("$GALLERY_BIN" WordXorOSCompUser 2>"$E2E_TMP/xor.log") || fail "WordXorOSCompUser failed"
[[ "$scrambled" =~ ^[2-5][0-9]+$ ]] || fail "WordXorOSCompUser gave '$scrambled', not digits"
plain=$("$GALLERY_BIN" WordXor "$scrambled" false | tr -d '\r')
mapfile -t lines <<<"$plain"
[[ "${lines[0]}" =~ ^[0-9]+\.[0-9]+$ ]] || fail "the system version reads '${lines[0]}'"
[ "${lines[1]}" = "$(hostname)" ] || fail "the computer name reads '${lines[1]}', not $(hostname)"
[ "${lines[2]}" = "$(id -un)" ] || fail "the user name reads '${lines[2]}', not $(id -un)"
[ "${#lines[@]}" = 3 ] || fail "WordXorOSCompUser holds ${#lines[@]} lines, not 3"
pass "WordXorOSCompUser: the version, this computer and this user, scrambled"
