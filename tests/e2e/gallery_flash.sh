#!/usr/bin/env bash
# The program copy on a made-up removable drive: the window for an older copy
# counts down and updates the drive by itself; "Отмена" copies nothing;
# "Обновить на компьютере" replaces the program, keeps it as ".bak" and keeps
# its executable bit.
source "$E2E_LIB"
start_x

m=$E2E_TMP/machine
stick=$E2E_TMP/stick
exe=$E2E_TMP/exe
copy=$stick/lumvar-gallery/lumvar-gallery
program=$exe/lumvar-gallery
mkdir -p "$m/block/vda/device" "$m/block/sdb/device" "$m/by-label" "$stick/lumvar-gallery" "$exe"
echo 0 >"$m/block/vda/removable"
echo 0 >"$m/block/vda/device/type"
echo 1 >"$m/block/sdb/removable"
echo 0 >"$m/block/sdb/device/type"
ln -s vda "$m/block/254:0"
ln -s sdb "$m/block/8:16"
cat >"$m/mountinfo" <<EOT
21 1 254:0 / / rw,relatime - ext4 /dev/vda rw
22 1 8:16 / $stick rw,relatime - vfat /dev/sdb rw
EOT

fresh() {
    printf 'new program on the computer' >"$program"
    chmod 755 "$program"
    printf 'old program' >"$copy"
    chmod 644 "$copy"
    rm -f "$program.bak"
}
flash() { "$GALLERY_BIN" Form22Flash "$m/mountinfo" "$m/block" "$m/by-label" "$exe" "$1" 2>"$E2E_TMP/flash.log" & }

fresh
flash 3
pid=$!
E2E_PIDS+=($pid)
wait_window '^Диск D:' >/dev/null || fail "no window for the drive D:"
cmp -s "$copy" <(printf 'old program') || fail "the drive was updated before the countdown ended"
wait_gone "$pid" 20 || fail "the countdown did not end the window"
cmp -s "$copy" "$program" || fail "the countdown did not update the drive"
[ -x "$copy" ] || fail "the drive copy lost the executable bit"
pass "the countdown updates the drive copy"

fresh
flash 600
pid=$!
E2E_PIDS+=($pid)
win=$(wait_window '^Диск D:') || fail "no window for the drive D:"
# The window is placed and sized by its frame, once the window manager framed it.
rect=""
for i in $(seq 1 30); do
    rect=$(frame_rect "$win")
    [ "$rect" != "${rect#8 8 240 }" ] && break
    sleep 0.1
done
[ "$rect" != "${rect#8 8 240 }" ] || fail "window frame is '$rect', not at 8 8 and 240 wide"
pass "window at (8, 8), 240 wide with its frame"
focus_window "$win"
xdotool key --window "$win" Tab Tab space
wait_gone "$pid" 20 || fail "Отмена did not close the window"
cmp -s "$copy" <(printf 'old program') || fail "Отмена changed the drive copy"
cmp -s "$program" <(printf 'new program on the computer') || fail "Отмена changed the program"
[ ! -e "$program.bak" ] || fail "Отмена made a backup"
pass "Отмена copies nothing"

fresh
flash 600
pid=$!
E2E_PIDS+=($pid)
win=$(wait_window '^Диск D:') || fail "no window for the drive D:"
focus_window "$win"
xdotool key --window "$win" Tab space
wait_gone "$pid" 20 || fail "Обновить на компьютере did not close the window"
cmp -s "$program" <(printf 'old program') || fail "the program was not replaced"
cmp -s "$program.bak" <(printf 'new program on the computer') || fail "no backup of the program"
[ -x "$program" ] || fail "the program lost its executable bit"
pass "the computer's program is replaced, the previous one kept as .bak"

# The copy now matches: no window at all.
out=$(timeout 20 "$GALLERY_BIN" Form22Flash "$m/mountinfo" "$m/block" "$m/by-label" "$exe" 600 2>/dev/null) \
    || fail "a matching copy still showed a window"
pass "a matching copy shows no window"
