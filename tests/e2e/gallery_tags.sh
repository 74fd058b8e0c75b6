#!/usr/bin/env bash
# The gallery's markup tag operations: no window, so no X server. Lines go in
# as one "|"-separated argument and positions come out as "(X, Y)".
source "$E2E_LIB"
export QT_QPA_PLATFORM=offscreen

run() { "$GALLERY_BIN" "$@" 2>/dev/null; }

out=$(run Teg1 "<a href=\"x.htm\" title='T'>" a title)
[ "$out" = "T"$'\n'"'" ] || fail "Teg1 printed '$out'"
pass "Teg1 prints the value and its quotation mark"

out=$(run Teg3 '<a|href="x">' 1 0 a '' '' '#')
[ "$out" = '<a#href="x">'$'\n''(1, 0)'$'\n''(9, 1)' ] || fail "Teg3 printed '$out'"
pass "Teg3 joins the lines of a tag with S1310 and prints P1 and P2"

out=$(run Teg2 '<p>a <b>b</b> c</p>' p '-')
[ "$out" = "a b c" ] || fail "Teg2 with rules printed '$out'"
out=$(run Teg2 '<p>a <b>b</b> c</p>' p)
[ "$out" = "a <b>b</b> c" ] || fail "Teg2 without rules printed '$out'"
pass "Teg2's third argument picks the form with rules"

dir=$(cd "$(dirname "$GALLERY_BIN")" && pwd)/
out=$(run WebBrowserFormatText '<img src="a.png">|<p>')
[ "$out" = "<img src=\"${dir}a.png\">"$'\n''<p>' ] || fail "WebBrowserFormatText printed '$out'"
pass "WebBrowserFormatText points image sources at the program's folder"

status=0
run Teg5 'x' one 0 >/dev/null || status=$?
[ "$status" = 2 ] || fail "a column that is no number exited with $status"
status=0
run TegN 256 '<p>' p '' '' '' >/dev/null || status=$?
[ "$status" = 2 ] || fail "N beyond a byte exited with $status"
pass "malformed numbers are usage errors"
