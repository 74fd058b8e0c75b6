#!/usr/bin/env bash
# The real program: a folder, a mask and a phrase typed, Enter pressed; the
# hits show in the memo and the history file records the search. Then a long
# search is interrupted by closing the window, and the program ends cleanly.
source "$E2E_LIB"
start_x

app="$E2E_TMP/app"
install_copy "$app"
tree="$E2E_TMP/tree"
mkdir -p "$tree/sub"
printf 'first line\r\nhello WORLD\r\nlast\r\n' >"$tree/note.txt"
printf 'nothing here\r\n' >"$tree/other.txt"
printf 'world, again\n' >"$tree/sub/deep.txt"
printf 'world\n' >"$tree/sub/skipped.dat"

start_app "$app"

# Focus starts in the folder box.
search_for "$tree" '*.txt' 'World'
sleep 1

# Copy the memo's text out: click into it, select all, copy.
xdotool mousemove --window "$win" 200 200 click 1
sleep 0.2
xdotool key --window "$win" ctrl+a ctrl+c
sleep 0.3
memo=$(clipboard)
want1="$tree/note.txt"$'\n''hello WORLD'
want2="$tree/sub/deep.txt"$'\n''world, again'
case "$memo" in
*"$want1"*) ;;
*) fail "memo lacks the first hit: '$memo'" ;;
esac
case "$memo" in
*"$want2"*) ;;
*) fail "memo lacks the hit in the sub-folder: '$memo'" ;;
esac
case "$memo" in
*other.txt* | *skipped.dat*) fail "memo lists a file without a hit: '$memo'" ;;
esac
pass "memo shows both hits with their lines"

history="$app/Список папок.ini"
[ -f "$history" ] || fail "no history file after the search"
expected=$(printf '*.txt\r\nWorld\r\n%s/\r\n%s/\r\n' "$tree" "$tree")
[ "$(cat "$history")" = "$expected" ] || fail "history file is '$(cat -A "$history")'"
pass "history file records mask, phrase and folder"

# A search that takes long (a big tree that an ordinary user may read whole,
# so no notice stands in the way): close the window in the middle of it.
xdotool windowactivate --sync "$win" 2>/dev/null || true
xdotool mousemove --window "$win" 200 20 click 1
search_for /usr/lib '*' 'zq-no-such-phrase-qz'
sleep 1.5
kill -0 "$pid" 2>/dev/null || fail "program ended before it was closed"
close_app
rc=0
wait "$pid" || rc=$?
[ "$rc" -eq 0 ] || fail "program exited with $rc after closing during a search: $(cat "$E2E_TMP/app.log")"
pass "closing the window during a search ends the program cleanly"
