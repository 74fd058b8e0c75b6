#!/usr/bin/env bash
# The real program: "Обзор..." opens the folder tree at the folder typed in the
# folder box; a sub-folder is picked and confirmed. The folder box shows it
# with a trailing delimiter, and the history file is not touched.
source "$E2E_LIB"
start_x

app="$E2E_TMP/app"
install_copy "$app"
tree="$E2E_TMP/tree"
mkdir -p "$tree/start/picked"
printf '*.txt\r\nx\r\n/data/b/\r\n/data/a/\r\n' >"$app/Список папок.ini"
cp "$app/Список папок.ini" "$E2E_TMP/before.ini"

start_app "$app"

# The folder box has the focus at start.
xdotool key --window "$win" ctrl+a
xdotool type --window "$win" --delay 5 "$tree/start"
# "Обзор..." sits at (360, 8), 75 x 25.
xdotool mousemove --window "$win" 397 20 click 1
pick_first_subfolder
pass "the folder tree dialog opened and a sub-folder was picked"

focus_window "$win"
xdotool mousemove --window "$win" 200 19 click 1
sleep 0.2
xdotool key --window "$win" ctrl+a ctrl+c
sleep 0.3
folder=$(clipboard)
[ "$folder" = "$tree/start/picked/" ] || fail "folder box shows '$folder', not '$tree/start/picked/'"
pass "folder box shows the picked folder with a trailing delimiter: $folder"
cmp -s "$E2E_TMP/before.ini" "$app/Список папок.ini" || fail "history file changed"
pass "history file unchanged"

close_app
