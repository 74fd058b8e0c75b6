#!/usr/bin/env bash
# Time from launch until the main window is mapped, for this program and the
# desktop search tools a user would pick instead, under a private Xvfb with
# openbox and a private session bus (as on a desktop):
#
#   bench/window-shown.sh [QUILLOMB]
#
# Each program is launched RUNS times (default 10) after one untimed launch
# that fills its caches, the programs taking turns, each pinned to processor
# PIN (default 1; empty lets the system choose); a launch is ended once its
# first top-level window is mapped. Prints, one line per program, in a
# stable format:
#
#   name mean_ms median_ms
#
# then how ours compares with the fastest peer (by mean): "ratio
# quillomb/NAME MEAN_RATIO MEDIAN_RATIO".
# A peer that is not installed is skipped with a note on standard error.
#
# Environment: RUNS, PIN, WATCHER (the window-shown watcher; default beside
# the program's build, else compiled from bench/window-shown.c into a
# temporary folder), NO_BUS=1 runs without a session bus.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
ours=$(realpath "${1:-$here/../build/app/quillomb}")
runs=${RUNS:-10}
pin=${PIN-1}

[ -x "$ours" ] || { echo "no program at $ours: build the project first" >&2; exit 1; }
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "not a positive number: $runs" >&2; exit 2; }

# shellcheck source=../tests/e2e/lib.sh
source "$here/../tests/e2e/lib.sh"
trap - ERR

watcher=${WATCHER:-$(dirname "$ours")/../bench/window-shown}
if [ ! -x "$watcher" ]; then
    watcher="$E2E_TMP/window-shown"
    cc -O2 -o "$watcher" "$here/window-shown.c" -lxcb || { echo "cannot build the watcher" >&2; exit 1; }
fi

start_x
export XDG_DATA_HOME="$E2E_TMP/data" XDG_CACHE_HOME="$E2E_TMP/cache" XDG_STATE_HOME="$E2E_TMP/state"
export XDG_RUNTIME_DIR="$E2E_TMP/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
if [ "${NO_BUS:-0}" != 1 ] && command -v dbus-daemon >/dev/null; then
    dbus-daemon --session --fork --print-address=1 --print-pid=3 >"$E2E_TMP/bus.addr" 3>"$E2E_TMP/bus.pid"
    E2E_PIDS+=("$(cat "$E2E_TMP/bus.pid")")
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_TMP/bus.addr")
    export DBUS_SESSION_BUS_ADDRESS
else
    unset DBUS_SESSION_BUS_ADDRESS
fi

cpu_args=()
[ -n "$pin" ] && cpu_args=(--cpu "$pin")

# Launches every program once untimed (its caches filled), then RUNS rounds
# of one timed launch of each in turn, so that a change in the machine's load
# falls on all of them alike.
names=()
commands=()
add() { names+=("$1"); commands+=("$2"); }
add quillomb "$ours"
for peer in searchmonkey kfind; do
    if command -v "$peer" >/dev/null; then
        add "$peer" "$(command -v "$peer")"
    else
        echo "note: $peer is not installed; skipped" >&2
    fi
done

launch() { "$watcher" "${cpu_args[@]}" "$1" 2>/dev/null; }
ok=()
for i in "${!names[@]}"; do
    if launch "${commands[$i]}" >/dev/null; then
        ok+=("$i")
        : >"$E2E_TMP/${names[$i]}.ms"
    else
        echo "note: ${names[$i]} showed no window; skipped" >&2
    fi
done
for round in $(seq 1 "$runs"); do
    for i in "${ok[@]}"; do
        ms=$(launch "${commands[$i]}") || { echo "note: ${names[$i]} showed no window in round $round" >&2; continue; }
        echo "$ms" >>"$E2E_TMP/${names[$i]}.ms"
    done
done

results="$E2E_TMP/results"
: >"$results"
for i in "${ok[@]}"; do
    [ -s "$E2E_TMP/${names[$i]}.ms" ] || continue
    sort -n "$E2E_TMP/${names[$i]}.ms" | awk -v name="${names[$i]}" '
        { v[NR] = $1; sum += $1 }
        END {
            median = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
            printf "%s %.1f %.1f\n", name, sum / NR, median
        }' | tee -a "$results"
done

awk '$1 == "quillomb" { ours = $2; oursMedian = $3 }
     $1 != "quillomb" && (best == "" || $2 < best) { best = $2; bestMedian = $3; who = $1 }
     END {
         if (best != "" && ours != "")
             printf "ratio quillomb/%s %.2f %.2f\n", who, ours / best, oursMedian / bestMedian
     }' "$results"
