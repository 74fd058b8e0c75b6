#!/usr/bin/env bash
# The message dialog under a real window manager: Esc leaves it open, a
# ticked "Больше не показывать" remembers the button across processes, a
# later dialog with a check box answers at once, one without still shows,
# and its close box gives 0.
source "$E2E_LIB"
start_x

dont_show="Больше не показывать"

"$GALLERY_BIN" Form01MessageConf "E2E confirm" "Продолжить?" "$dont_show" >"$E2E_TMP/conf.out" 2>"$E2E_TMP/conf.log" &
pid=$!
E2E_PIDS+=($pid)
win=$(wait_window '^E2E confirm$') || fail "no confirmation window"
size=$(client_size "$win")
[ "${size%x*}" = "256" ] || fail "client area is $size, not 256 wide"
pass "confirmation window shown, client area $size"

focus_window "$win"
xdotool key --window "$win" Escape
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "Esc closed the dialog"
pass "Esc leaves the dialog open"

# The check box has the focus: tick it, then go to "Нет" and press it.
xdotool key --window "$win" space
sleep 0.2
xdotool key --window "$win" Tab Tab
sleep 0.2
xdotool key --window "$win" space
wait_gone "$pid" 20 || fail "dialog did not end on Нет"
[ "$(cat "$E2E_TMP/conf.out")" = "2" ] || fail "Нет gave '$(cat "$E2E_TMP/conf.out")', not 2"
pass "ticked box and Нет give 2"

start=$(date +%s%N)
out=$(timeout 20 "$GALLERY_BIN" Form01MessageError "E2E error" "Нет доступа" "$dont_show" 2>/dev/null) \
    || fail "remembered dialog did not end by itself"
elapsed=$((($(date +%s%N) - start) / 1000000))
[ "$out" = "2" ] || fail "remembered answer is '$out', not 2"
pass "a second process answers 2 at once (${elapsed} ms) without a window"

# Without a check box the remembered answer does not count: the window shows.
"$GALLERY_BIN" Form01MessageError "E2E plain" "Нет доступа" "" >"$E2E_TMP/plain.out" 2>/dev/null &
pid=$!
E2E_PIDS+=($pid)
wait_window '^E2E plain$' >/dev/null || fail "dialog without a check box did not show"
wmctrl -c "E2E plain"
wait_gone "$pid" 20 || fail "close box did not end the dialog"
[ "$(cat "$E2E_TMP/plain.out")" = "0" ] || fail "close box gave '$(cat "$E2E_TMP/plain.out")', not 0"
pass "without a check box the dialog shows; its close box gives 0"

# On a machine without sound the event-sound library fails with a complaint on
# standard error; the dialog does not ask it for a sound there.
if compgen -G '/dev/snd/pcmC*D*p' >/dev/null; then
    pass "skipped the silent-machine check: this machine has a playback device"
else
    mkdir -p -m 700 "$E2E_TMP/run"
    env -u PULSE_SERVER LD_LIBRARY_PATH="$FAKE_SOUND_DIR" XDG_RUNTIME_DIR="$E2E_TMP/run" \
        "$GALLERY_BIN" Form01MessageError "E2E silent" "Нет доступа" "" >"$E2E_TMP/silent.out" 2>"$E2E_TMP/silent.log" &
    pid=$!
    E2E_PIDS+=($pid)
    win=$(wait_window '^E2E silent$') || fail "no error window"
    focus_window "$win"
    xdotool key Return
    wait_gone "$pid" 20 || fail "Enter did not end the dialog"
    [ ! -s "$E2E_TMP/silent.log" ] || fail "the dialog wrote on standard error: $(head -c 300 "$E2E_TMP/silent.log")"
    pass "no sound device: nothing on standard error"
fi
