#!/usr/bin/env bash
# Takes the README's screenshots from the real program on a private desktop
# (Xvfb, trayer, a null sound output): the tray menu, the settings window,
# the About window and the ringing dialog. Each shot is a fresh start of the
# program, so one window cannot stand in front of the next.
#   scripts/screenshots.sh [PROGRAM]     (default build/tockwell; writes docs/*.png)
# Needs: xvfb xauth trayer xdotool x11-utils imagemagick pulseaudio pulseaudio-utils faketime.
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/tockwell}")
out=docs
mkdir -p "$out"

. tests/e2e/lib/harness.sh
session_start
# A plain desktop colour instead of Xvfb's black, so the shots show where a window ends.
convert -size 16x16 xc:'#6b8299' "$SESSION_DIR/backdrop.png"
# display sets the backdrop but exits with 1 all the same.
display -window root "$SESSION_DIR/backdrop.png" || true


pid=
start() { # [launcher...]: starts the program and waits for its icon in the tray
    "$@" "$program" >>"$SESSION_DIR/tockwell.log" 2>&1 &
    pid=$!
    e2e_until 10 e2e_docked || { echo "the icon did not dock" >&2; exit 1; }
    sleep 0.3 # the first paint of the icon
}
stop() {
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null
    wait "$pid" || true
    pid=
}
# Ends the program before the session it runs in.
trap 'set +e; stop; session_stop' EXIT

shoot_window() { # title-pattern file
    local id
    id=$(timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -1)
    [ -n "$id" ] || { echo "no window matches $1" >&2; exit 1; }
    sleep 0.5 # the window's first paint
    import -window "$id" "$2"
    echo "wrote $2"
}

# The tray menu, open below its icon.
e2e_write_prefs 07:30
start
menu=$(e2e_open_menu) || { echo "the menu did not open" >&2; exit 1; }
read -r ix _ iw _ < <(window_geometry "$(e2e_icon)")
read -r mx my mw mh < <(window_geometry "$menu")
left=$(((ix < mx ? ix : mx) - 24))
top=0
right=$(((ix + iw > mx + mw ? ix + iw : mx + mw) + 24))
bottom=$((my + mh + 24))
screen_width=$(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1]}')
((right <= screen_width)) || right=$screen_width
import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" +repage "$out/tray-menu.png"
echo "wrote $out/tray-menu.png"
xdotool key Escape
stop

# The settings window: "Change alarm time...".
start
e2e_menu Down Return
shoot_window "^Alarmclock" "$out/settings-window.png"
stop

# The About window: "Tockwell ©".
start
e2e_menu Down Down Down Return
shoot_window "^About Tockwell" "$out/about-window.png"
stop

# The ringing dialog: the clock starts five seconds before the alarm time,
# and "Start alarm clock!" arms it.
e2e_write_prefs 07:30
start faketime -f '@2024-03-05 07:29:55'
e2e_menu Down Down Return
shoot_window "^\\(Timer elapsed\\)" "$out/ringing-dialog.png"
stop
