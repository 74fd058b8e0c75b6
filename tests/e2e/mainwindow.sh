#!/usr/bin/env bash
# The real program starts beside a Windows-1251 history file, shows its
# window with the folder of line 2, and leaves the file untouched on close.
source "$E2E_LIB"
start_x

app="$E2E_TMP/app"
install_copy "$app"
# Mask, phrase, last folder "/Папка/", then two listed folders.
printf '*.txt\r\n\xf1\xeb\xee\xe2\xee\r\n/\xcf\xe0\xef\xea\xe0/\r\n/\xc0\xf0\xf5\xe8\xe2/\r\n/\xcf\xe0\xef\xea\xe0/\r\n' \
    >"$app/Список папок.ini"
cp "$app/Список папок.ini" "$E2E_TMP/before.ini"

start_app "$app"
size=$(client_size "$win")
[ "$size" = "912x440" ] || fail "client area is $size, not 912x440"
pass "window titled Quillomb, client area $size"

# The folder box holds line 2: select all of it and copy it out.
# The folder box has the focus at start.
xdotool key --window "$win" ctrl+a ctrl+c
sleep 0.3
folder=$(clipboard)
[ "$folder" = "/Папка/" ] || fail "folder box shows '$folder', not line 2"
pass "folder box shows line 2: $folder"
import -window "$win" "$E2E_TMP/shot.png" 2>/dev/null || true
[ -n "${E2E_SHOT:-}" ] && cp "$E2E_TMP/shot.png" "$E2E_SHOT"

close_app
cmp -s "$E2E_TMP/before.ini" "$app/Список папок.ini" || fail "history file changed"
pass "history file byte-for-byte unchanged after close"
