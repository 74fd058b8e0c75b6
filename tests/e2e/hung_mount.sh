#!/usr/bin/env bash
# The real program started on a FUSE mount that never answers, as a dead
# network share or a dropped sshfs connection: its window paints, and the
# window manager's close ends the program promptly, with the
# requests still stuck in the kernel. Needs /dev/fuse, mount rights and
# Debian's python3-fusepy (./dev test installs it); skipped without them.
source "$E2E_LIB"

skip() {
    echo "SKIP: $*"
    exit 77
}
[ -w /dev/fuse ] || skip "no usable /dev/fuse"
/usr/bin/python3 -c 'import fusepy' 2>/dev/null || skip "python3-fusepy is not installed"
script="$(dirname "$E2E_LIB")/../support/hangfs.py"
[ -f "$script" ] || fail "no test file system at $script"

mnt="$E2E_TMP/share"
mkdir -p "$mnt"
/usr/bin/python3 "$script" "$mnt" --all >"$E2E_TMP/fs.log" 2>&1 &
fs=$!
E2E_PIDS+=($fs)
unmount() {
    fusermount3 -u -z "$mnt" 2>/dev/null || true
    # Its handlers never return: only a kill ends it, and with it every
    # request still waiting.
    kill -9 "$fs" 2>/dev/null || true
    e2e_cleanup
}
trap unmount EXIT
for _ in $(seq 1 100); do
    grep -q " $mnt " /proc/self/mountinfo && break
    kill -0 "$fs" 2>/dev/null || skip "this machine does not allow a FUSE mount"
    sleep 0.1
done
grep -q " $mnt " /proc/self/mountinfo || skip "the FUSE mount did not come up"

start_x
export XDG_RUNTIME_DIR="$E2E_TMP/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
app="$E2E_TMP/app"
install_copy "$app"
"$app/quillomb" "$mnt" needle >"$E2E_TMP/app.log" 2>&1 &
pid=$!
E2E_PIDS+=($pid)
win=$(wait_window '^Quillomb$' 10) || fail "the window never appeared with a hung mount to search"
pass "window painted while the start folder does not answer"

sleep 1
kill -0 "$pid" 2>/dev/null || fail "program ended before it was closed"
# The window still answers: the window manager's close reaches it, and the
# program ends with the request still stuck. (The search gives the request up
# within a second, checked by the offscreen suite; here the toolkit's own
# shutdown counts too, slower under the sanitizers.)
for _ in $(seq 1 25); do
    wmctrl -c Quillomb 2>/dev/null && break
    sleep 0.2
done
wait_gone "$pid" 3 || fail "program still running 3 s after its window was closed"
rc=0
wait "$pid" || rc=$?
[ "$rc" -eq 0 ] || fail "program ended with status $rc"
[ ! -s "$E2E_TMP/app.log" ] || fail "program wrote to standard error: $(cat "$E2E_TMP/app.log")"
pass "closed promptly with the request still stuck"
