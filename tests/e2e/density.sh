#!/usr/bin/env bash
# On a 144-dpi screen the main window opens whole inside the screen.
source "$E2E_LIB"
start_x
set_dpi 144

app="$E2E_TMP/app"
install_copy "$app"
start_app "$app"
sleep 0.5
read -r sw sh < <(xdpyinfo | awk '/dimensions:/{split($2, d, "x"); print d[1], d[2]}')
read -r x y w h < <(frame_rect "$win")
import -window root "$E2E_TMP/shot.png" 2>/dev/null || true
[ -n "${E2E_SHOT:-}" ] && cp "$E2E_TMP/shot.png" "$E2E_SHOT"
[ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$sw" ] && [ $((y + h)) -le "$sh" ] ||
    fail "window at $x,$y ${w}x$h is not inside the ${sw}x$sh screen"
pass "window at $x,$y ${w}x$h inside the ${sw}x$sh screen"
close_app
