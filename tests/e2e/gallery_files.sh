#!/usr/bin/env bash
# The folder-tree operations of the gallery as a shell user calls them: a
# tree made, listed, searched, copied and removed, file sizes and drives
# asked for, and a bad argument answered with the usage line.
source "$E2E_LIB"
export QT_QPA_PLATFORM=offscreen
g() { "$GALLERY_BIN" "$@" 2>/dev/null; }

t=$E2E_TMP/t
[ "$(g CreateDir "$t/a/b")" = true ] || fail "CreateDir of a new chain"
[ "$(g CreateDir "$t/a/b")" = false ] || fail "CreateDir of an existing folder"
[ "$(g CreateDirF "$t/c/file.txt")" = true ] || fail "CreateDirF"
printf abc >"$t/a/one.txt"
printf 12345 >"$t/a/b/two.txt"
mkfifo "$t/a/pipe.txt"
ln -s .. "$t/a/b/loop"

want=$(printf '%s\r\n' "$t/a/one.txt, 3 байт" "$t/a/b/two.txt, 5 байт")
[ "$(g FileSystem "$t/a" '*.txt' true true false true false)" = "$want" ] || fail "FileSystem listing"
[ "$(g DirFileExists "$t/a" 'two.*' false)" = false ] || fail "DirFileExists without the tree"
[ "$(g DirFileExists "$t/a" 'two.*' true)" = true ] || fail "DirFileExists in the tree"
[ "$(g DirNullList "$t")" = "$t/c/" ] || fail "DirNullList"
[ "$(g FileSize "$t/a/b/two.txt")" = 5 ] || fail "FileSize"
[ "$(g FileSize "$t/missing")" = -1 ] || fail "FileSize of a missing file"
[ "$(g FileCopy "$t/a/one.txt" "$t/new/dir/copy.txt")" = true ] || fail "FileCopy"
[ "$(cat "$t/new/dir/copy.txt")" = abc ] || fail "FileCopy content"
g DirCopy "$t/a" "$t/copies" >/dev/null
[ "$(cat "$t/copies/a/b/two.txt")" = 12345 ] || fail "DirCopy"
[ ! -e "$t/copies/a/pipe.txt" ] || fail "DirCopy copied a FIFO"
[ "$(g RemoveDir "$t/a")" = true ] || fail "RemoveDir"
[ ! -e "$t/a" ] || fail "RemoveDir left the folder"
[ "$(g RemoveDir /)" = false ] || fail "RemoveDir of the root"
[ "$(g DiskExists c)" = "$(printf 'true\nFixed')" ] || [ "$(g DiskExists c | tail -n1)" = RAM ] || fail "DiskExists c"
[ "$(g DiskExists 1)" = false ] || fail "DiskExists of a digit"
g DriveList 'Fixed|6|Floppy' | grep -q '^/' || fail "DriveList lists /"
rc=0
"$GALLERY_BIN" DriveList 'Fixed|Nothing' >/dev/null 2>&1 || rc=$?
[ $rc -eq 2 ] || fail "a bad drive kind is a usage error ($rc)"
pass "folder-tree operations"
