# Helpers for end-to-end tests: a private X server with a window manager,
# and small waits around xdotool. Source it; it cleans up on exit.
set -euo pipefail

E2E_TMP=$(mktemp -d)
E2E_PIDS=()

e2e_cleanup() {
    local pid
    for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT
# A command that fails under set -e says which one it was.
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR

fail() { echo "FAIL: $*" >&2; exit 1; }
pass() { echo "PASS: $*"; }

# start_x [WM]: starts Xvfb on a free display and a window manager on it,
# openbox unless WM is xfwm4; exports DISPLAY.
start_x() {
    local wm=${1:-openbox} d
    for d in $(seq 90 140); do
        [ -e "/tmp/.X11-unix/X$d" ] || [ -e "/tmp/.X$d-lock" ] && continue
        Xvfb ":$d" -screen 0 1280x1024x24 -nolisten tcp >"$E2E_TMP/xvfb.log" 2>&1 &
        local xvfb=$! i
        E2E_PIDS+=($xvfb)
        # Tests running beside this one may take the same display at the
        # same moment; the server that holds its lock is the one answering.
        for i in $(seq 1 100); do
            [ "$({ tr -d ' \n' <"/tmp/.X$d-lock"; } 2>/dev/null)" = "$xvfb" ] && break
            kill -0 "$xvfb" 2>/dev/null || break
            sleep 0.1
        done
        kill -0 "$xvfb" 2>/dev/null || continue
        export DISPLAY=":$d"
        for i in $(seq 1 100); do
            xdpyinfo >/dev/null 2>&1 && break
            sleep 0.1
        done
        xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start"
        # A window manager that could not open the display (it happens on a
        # busy machine) is started again: without one no close ever arrives.
        local attempt wmpid
        for attempt in 1 2 3; do
            if [ "$wm" = xfwm4 ]; then
                # xfwm4 reads its settings over a session bus: one of its own,
                # which ends with the test (and takes the settings service along).
                local bus
                bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || fail "no session bus for xfwm4"
                E2E_PIDS+=($(sed -n 2p <<<"$bus"))
                DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus") NO_AT_BRIDGE=1 \
                    xfwm4 --compositor=off >>"$E2E_TMP/wm.log" 2>&1 &
            else
                openbox --config-file /dev/null >>"$E2E_TMP/wm.log" 2>&1 &
            fi
            wmpid=$!
            E2E_PIDS+=($wmpid)
            for i in $(seq 1 100); do
                xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break 2
                kill -0 "$wmpid" 2>/dev/null || break
                sleep 0.1
            done
        done
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' \
            || fail "the window manager did not start: $(cat "$E2E_TMP/wm.log")"
        sleep 0.5
        unset QT_QPA_PLATFORM
        export XDG_CONFIG_HOME="$E2E_TMP/config"
        mkdir -p "$XDG_CONFIG_HOME"
        return 0
    done
    fail "no free display"
}

# wait_window NAME-REGEX [SECONDS]: prints the id of the first visible window.
wait_window() {
    local name=$1 secs=${2:-20} i id
    for i in $(seq 1 $((secs * 10))); do
        id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# wait_gone PID [SECONDS]
wait_gone() {
    local pid=$1 secs=${2:-20} i
    for i in $(seq 1 $((secs * 10))); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}

# wait_no_window NAME-REGEX [SECONDS]: until no visible window has that name;
# 1 when one is still there.
wait_no_window() {
    local name=$1 secs=${2:-5} i
    for i in $(seq 1 $((secs * 10))); do
        xdotool search --onlyvisible --name "$name" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

# pick_first_subfolder: in the folder tree dialog that is opening, picks the
# first sub-folder of the start folder (the tree opens there with its branch
# open) and confirms; fails when no tree dialog appears.
pick_first_subfolder() {
    local dlg
    dlg=$(wait_window '^Дерево папок или файлов$' 10) || fail "no folder tree dialog"
    xdotool windowactivate --sync "$dlg" 2>/dev/null || xdotool windowfocus --sync "$dlg"
    sleep 0.5
    xdotool key Down
    sleep 0.2
    xdotool key Return
    wait_no_window '^Дерево папок или файлов$' || true
}

# client_size ID: "WIDTHxHEIGHT" of the window's client area.
client_size() {
    xwininfo -id "$1" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'
}

# Copies the program into a fresh folder so its history file lives beside it.
install_copy() {
    local dir=$1
    mkdir -p "$dir"
    cp "$QUILLOMB_BIN" "$dir/quillomb"
}

# focus_window ID: activates the window (or at least focuses it) and lets it settle.
focus_window() {
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1" 2>/dev/null || true
    sleep 0.3
}

# start_app DIR [ARG...]: starts DIR/quillomb with the arguments, waits for
# its window and focuses it; sets pid and win.
start_app() {
    "$1/quillomb" "${@:2}" >"$E2E_TMP/app.log" 2>&1 &
    pid=$!
    E2E_PIDS+=($pid)
    win=$(wait_window '^Quillomb$') || fail "no window titled Quillomb"
    focus_window "$win"
}

# lines_panel_text: the lines panel's text, copied out as a user does:
# click into it, select all, copy.
lines_panel_text() {
    xdotool mousemove --window "$win" 200 200 click 1
    sleep 0.2
    xdotool key --window "$win" ctrl+a ctrl+c
    sleep 0.3
    clipboard
}

# close_app: closes the main window as the window manager's close box does.
close_app() {
    # The window manager may still be busy with a dialog that just closed,
    # and a close that reaches the window while a dialog is still closing is
    # ignored, as it is for a user: on a busy machine it is asked again.
    local i
    for i in $(seq 1 20); do
        wmctrl -c Quillomb 2>/dev/null || true
        wait_gone "$pid" 1 && return 0
    done
    # What the window manager knew then, for whoever reads the failure.
    { pgrep -a openbox || echo "no openbox"; wmctrl -l; cat "$E2E_TMP/wm.log"; } >&2 2>&1 || true
    fail "program did not end after its window was closed"
}

# clipboard: the clipboard's text, empty when there is none.
clipboard() {
    xclip -o -selection clipboard 2>/dev/null || true
}

# visible_windows: how many windows of the program are mapped (its pop-ups included).
visible_windows() {
    xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l
}

# set_dpi DPI: the X resource Xft.dpi, which Qt reads as the screen's
# density; for programs started afterwards.
set_dpi() {
    if command -v xrdb >/dev/null; then
        echo "Xft.dpi: $1" | xrdb -merge
    else
        xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$1
"
    fi
}

# frame_rect ID: "X Y WIDTH HEIGHT" of the window with its frame, in screen pixels.
frame_rect() {
    local x y w h l r t b
    read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X:/{x=$4} /Absolute upper-left Y:/{y=$4}
        /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}')
    read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ',' ; true)
    l=${l:-0} r=${r:-0} t=${t:-0} b=${b:-0}
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# search_for FOLDER MASK PHRASE: types the three fields, starting in the
# folder box (Tab goes to the mask, then to the phrase), and presses Enter.
search_for() {
    xdotool key --window "$win" ctrl+a
    xdotool type --window "$win" --delay 5 "$1"
    xdotool key --window "$win" Tab ctrl+a
    xdotool type --window "$win" --delay 5 "$2"
    xdotool key --window "$win" Tab ctrl+a
    xdotool type --window "$win" --delay 5 "$3"
    xdotool key --window "$win" Return
}

# title_bar_without_buttons ID: fails unless the window asks the window
# manager for the move function alone (no close, minimise, maximise or
# resize) and for a border and a title (no button decorations), and the
# window manager gave it a title bar: its frame is deeper above than below.
title_bar_without_buttons() {
    local hints flags functions decorations extents top bottom
    hints=$(xprop -id "$1" _MOTIF_WM_HINTS | sed -n 's/.*= *//p' | tr -d ' ')
    IFS=, read -r flags functions decorations _ <<<"$hints"
    [ -n "$flags" ] && (( flags & 1 )) && (( functions == 0x04 )) \
        || fail "the window asks for more than the move function (motif hints $hints)"
    (( flags & 2 )) && (( decorations == (0x02 | 0x08) )) \
        || fail "the window asks for other decorations than a border and a title (motif hints $hints)"
    # A window just mapped may not be framed yet.
    for _ in $(seq 1 50); do
        extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
        [ -n "$extents" ] && break
        sleep 0.1
    done
    IFS=, read -r _ _ top bottom <<<"$extents"
    [ -n "$top" ] && (( top > bottom )) || fail "the window manager drew no title bar (frame $extents)"
}

# allowed_actions ID: the actions the window manager allows on the window,
# one a line, without the _NET_WM_ACTION_ prefix.
allowed_actions() {
    xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | sed -n 's/.*= *//p' | tr -d ' ' | tr ',' '\n' \
        | sed 's/^_NET_WM_ACTION_//'
}

# drag_by_title ID: drags the window by the middle of its title bar 80 pixels
# right and 60 down, as a user does; fails unless it moved by that much.
drag_by_title() {
    local x y w h top x2 y2 px py
    read -r x y w h < <(frame_rect "$1")
    top=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ' | cut -d, -f3)
    px=$((x + w / 2)) py=$((y + top / 2))
    xdotool mousemove "$px" "$py"
    sleep 0.2
    xdotool mousedown 1
    sleep 0.2
    xdotool mousemove $((px + 10)) $((py + 10))
    sleep 0.1
    xdotool mousemove $((px + 80)) $((py + 60))
    sleep 0.2
    xdotool mouseup 1
    sleep 0.5
    read -r x2 y2 _ < <(frame_rect "$1")
    [ $((x2 - x)) -eq 80 ] && [ $((y2 - y)) -eq 60 ] \
        || fail "dragged by the title bar from $x,$y by 80,60, the window is at $x2,$y2"
}

# click_close_box ID: clicks where openbox draws the close box, at the right
# end of the title bar.
click_close_box() {
    local x y w h top
    read -r x y w h < <(frame_rect "$1")
    top=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ' | cut -d, -f3)
    xdotool mousemove $((x + w - 9)) $((y + top / 2)) click 1
    sleep 0.5
}

# title_bar_buttons_refused ID PID: the window manager's close request and
# its minimise leave the window of program PID shown.
title_bar_buttons_refused() {
    local i
    wmctrl -i -c "$1"
    sleep 0.5
    kill -0 "$2" 2>/dev/null || fail "the window manager's close request ended the window"
    xdotool windowminimize "$1"
    for i in $(seq 1 20); do
        sleep 0.1
        xprop -id "$1" WM_STATE | grep -q 'window state: Normal' && xdotool search --onlyvisible --name . 2>/dev/null \
            | grep -qx "$1" && return 0
    done
    fail "the window stayed minimised ($(xprop -id "$1" WM_STATE | tr -d '\n\t'))"
}
