#!/usr/bin/env bash
# The real program: a folder typed that begins two history entries opens no
# list over the fields below, so a click on "Имя файла:" goes to that field
# and what is typed next lands there; Down then lists the two entries.
source "$E2E_LIB"
start_x

app="$E2E_TMP/app"
tree="$E2E_TMP/tree"
install_copy "$app"
mkdir -p "$tree/data" "$tree/dataset" "$tree/other"
printf 'x\n' >"$tree/data/f.zz"
printf '*.txt\r\nx\r\n%s\r\n%s\r\n%s\r\n%s\r\n' "$tree/other/" "$tree/data/" "$tree/dataset/" "$tree/other/" \
    >"$app/Список папок.ini"

start_app "$app"
windows=$(visible_windows)
xdotool key --window "$win" ctrl+a
xdotool type --window "$win" --delay 5 "$tree/data"
sleep 1
[ "$(visible_windows)" -eq "$windows" ] || fail "typing a folder opened a list"
pass "typing a folder opens no list"

# "Имя файла:" field: left 104, top 32, 249 x 22 in the client area.
xdotool mousemove --window "$win" 200 43 click 1
sleep 0.3
xdotool key --window "$win" ctrl+a
xdotool type --window "$win" --delay 5 "*.zz"
xdotool key --window "$win" Return
want=$(printf '*.zz\r\nx\r\n%s\r\n' "$tree/data/")
for i in $(seq 1 50); do
    [ "$(head -c ${#want} "$app/Список папок.ini")" = "$want" ] && break
    sleep 0.1
done
[ "$(head -c ${#want} "$app/Список папок.ini")" = "$want" ] \
    || fail "the search recorded '$(head -n3 "$app/Список папок.ini" | od -c | head -5)'"
pass "the click reached the mask field: *.zz searched in the typed folder"

focus_window "$win"
xdotool mousemove --window "$win" 200 19 click 1
xdotool key --window "$win" End
xdotool key --window "$win" Down
for i in $(seq 1 30); do
    [ "$(visible_windows)" -gt "$windows" ] && break
    sleep 0.1
done
[ "$(visible_windows)" -gt "$windows" ] || fail "Down opened no list"
xdotool key Escape
pass "Down opens the list"

close_app
