#!/usr/bin/env bash
# The program run from a folder it cannot write, as when installed under /usr:
# the history goes to the user's data folder and is read back on the next start.
if [ "$(id -u)" -eq 0 ] && [ -z "${E2E_OWN_MOUNTS:-}" ]; then
    # Root writes into any folder on a writable file system: give the copy a
    # read-only mount of its own, in a mount namespace that ends with the test.
    E2E_OWN_MOUNTS=1 exec unshare -m bash "$0" "$@"
fi
source "$E2E_LIB"
start_x

app="$E2E_TMP/app"
install_copy "$app"
release_copy() {
    umount "$app" 2>/dev/null || chmod 755 "$app" 2>/dev/null || true
    e2e_cleanup
}
trap release_copy EXIT
if [ -n "${E2E_OWN_MOUNTS:-}" ]; then
    mount --bind "$app" "$app" && mount -o remount,ro,bind "$app" || fail "cannot mount the copy read-only"
else
    chmod 555 "$app"
fi
touch "$app/probe" 2>/dev/null && fail "the program's folder is still writable"

export XDG_DATA_HOME="$E2E_TMP/data"
history="$XDG_DATA_HOME/quillomb/Список папок.ini"
tree="$E2E_TMP/tree"
mkdir -p "$tree"
printf 'one line\r\n' >"$tree/a.txt"

start_app "$app"
[ -e "$XDG_DATA_HOME/quillomb" ] && fail "the data folder exists before anything was saved"
search_for "$tree" '*.txt' 'line'
for i in $(seq 1 50); do [ -f "$history" ] && break; sleep 0.1; done
[ -f "$history" ] || fail "no history under the data folder: $(ls -R "$E2E_TMP/data" 2>&1)"
expected=$(printf '*.txt\r\nline\r\n%s/\r\n%s/\r\n' "$tree" "$tree")
[ "$(cat "$history")" = "$expected" ] || fail "history is '$(cat -A "$history")'"
pass "the first search saves the history in the data folder"
close_app

# The next start reads it back: the folder box shows the last folder.
start_app "$app"
xdotool key --window "$win" ctrl+a ctrl+c
sleep 0.3
[ "$(clipboard)" = "$tree/" ] || fail "the folder box shows '$(clipboard)' after a restart"
pass "the next start reads the history back"
close_app
