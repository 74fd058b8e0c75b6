#!/usr/bin/env bash
# The system operations through the gallery, as another program would call
# them: plain text out, no window.
source "$E2E_LIB"
export QT_QPA_PLATFORM=offscreen
g() { "$GALLERY_BIN" "$@" 2>>"$E2E_TMP/gallery.log"; }

[ "$(g CPU 0)" = 0 ] || fail "CPU 0 gave '$(g CPU 0)'"
[ "$(TEMP='/x y' g CPUInfoTemp)" = "/x y" ] || fail "CPUInfoTemp did not give the started environment's TEMP"
[ "$(env -u windir "$GALLERY_BIN" CPUInfoWindir 2>/dev/null)" = "" ] || fail "CPUInfoWindir of an unset variable is not empty"
pass "CPU and the environment getters"

vers=$(g WinInfoVers)
[[ "$vers" =~ ^Версия\ [0-9]+\.[0-9]+\ \(сборка\ [0-9]+:\ .*\)$ ]] || fail "WinInfoVers gave '$vers'"
[ -n "$(g WinInfo '')" ] || [ ! -e /etc/os-release ] || fail "WinInfo of the empty key is empty"
[ "$(g WinUserName)" = "$(id -un)" ] || fail "WinUserName is not $(id -un)"
[ "$(g WinComputerName)" = "$(hostname)" ] || fail "WinComputerName is not $(hostname)"
pass "system, user and computer names"

[ "$(g ParamCmd -Log '/Log:C:\Temp')" = $'true\nc:\\temp' ] || fail "ParamCmd gave '$(g ParamCmd -Log '/Log:C:\Temp')'"
[ "$(g ParamCmd -Debug --debug)" = false ] || fail "--debug matched -Debug"
pass "ParamCmd"

name="lvgallerysleep$$"
cp /bin/sleep "$E2E_TMP/$name"
"$E2E_TMP/$name" 60 &
E2E_PIDS+=($!)
sleeper=$!
sleep 0.3
[ "$(g ProcessCount "$name")" = 1 ] || fail "ProcessCount of the sleeper is $(g ProcessCount "$name")"
[ "$(g Process "$name" | head -2)" = $'true\n1' ] || fail "Process of the sleeper gave '$(g Process "$name")'"
g ProcessDestroy "$name"
wait "$sleeper" 2>/dev/null || true
[ "$(g ProcessCount "$name")" = 0 ] || fail "the sleeper still runs after ProcessDestroy"
[ "$(g ProgramProcess)" = true ] || fail "ProgramProcess is not true"
pass "Process, ProcessCount, ProcessDestroy, ProgramProcess"

rc=0
g CPUInfo KEY 1 >/dev/null 2>&1 || rc=$?
[ "$rc" = 2 ] || fail "CPUInfo with two arguments exited $rc, not 2"
rc=0
g CPUInfo KEY x 5 >/dev/null 2>&1 || rc=$?
[ "$rc" = 2 ] || fail "CPUInfo with a non-number address exited $rc, not 2"
pass "bad arguments give the usage"
