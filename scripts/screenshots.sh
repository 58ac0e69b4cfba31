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

. scripts/desktop-session.sh
session_start
# A plain desktop colour instead of Xvfb's black, so the shots show where a window ends.
convert -size 16x16 xc:'#6b8299' "$SESSION_DIR/backdrop.png"
# display sets the backdrop but exits with 1 all the same.
display -window root "$SESSION_DIR/backdrop.png" || true

prefs_folder=$XDG_CONFIG_HOME/tockwell
write_prefs() { # alarm time HH:MM
    mkdir -p "$prefs_folder"
    printf '%s\n' "Tockwell Prefs" $'-----------------\r' "Version: 2022/3" "Visits: 5" "Last: 5.3.2024,07:00" \
        "Windows: WA00000000" "Time: $1" "Sound: Siren" "Snooze: 5" "/*" >"$prefs_folder/Tockwell Prefs"
}

pid=
start() { # [launcher...]: starts the program and waits for its icon in the tray
    "$@" "$program" >>"$SESSION_DIR/tockwell.log" 2>&1 &
    pid=$!
    session_wait 10 icon_geometry || { echo "the icon did not dock" >&2; exit 1; }
    sleep 0.3 # the first paint of the icon
}
stop() {
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null
    wait "$pid" || true
    pid=
}
# Replaces session_start's own trap: under set -e, its wait for a killed
# process would end the cleanup before the session folder is removed.
trap 'set +e; stop; session_stop' EXIT

# Prints "x y width height" of the docked icon: the Tockwell window inside trayer's panel.
icon_geometry() {
    local id
    id=$(xwininfo -root -tree | awk '/^      +0x[0-9a-f]+ "Tockwell": \("tockwell"/ {print $1; exit}')
    [ -n "$id" ] && geometry "$id"
}
geometry() { # window id
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                              /^  Width/ {w=$NF} /^  Height/ {h=$NF} END {print x, y, w, h}'
}
# The open tray menu: a top-level window of the program bigger than Qt's 1x1 helpers.
menu_id() {
    xwininfo -root -children | awk '/^ +0x[0-9a-f]+ "Tockwell": \("tockwell"/ && $0 !~ / 1x1\+/ {print $1; exit}'
}
open_menu() {
    local x y w h
    read -r x y w h < <(icon_geometry)
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
    session_wait 5 menu_id || { echo "the menu did not open" >&2; exit 1; }
    sleep 0.3
}
# Entries are picked with the keyboard: the open menu grabs it, and Down skips the disabled status line.
pick() { # number of Down presses
    local keys=()
    for ((i = 0; i < $1; i++)); do keys+=(Down); done
    xdotool key "${keys[@]}" Return
}
shoot_window() { # title-pattern file
    local id
    id=$(timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -1)
    [ -n "$id" ] || { echo "no window matches $1" >&2; exit 1; }
    sleep 0.5 # the window's first paint
    import -window "$id" "$2"
    echo "wrote $2"
}

# The tray menu, open below its icon.
write_prefs 07:30
start
open_menu
read -r ix _ iw _ < <(icon_geometry)
read -r mx my mw mh < <(geometry "$(menu_id)")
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
open_menu
pick 1
shoot_window "^Alarmclock" "$out/settings-window.png"
stop

# The About window: "Tockwell ©".
start
open_menu
pick 3
shoot_window "^About Tockwell" "$out/about-window.png"
stop

# The ringing dialog: the clock starts five seconds before the alarm time,
# and "Start alarm clock!" arms it.
write_prefs 07:30
start faketime -f '@2024-03-05 07:29:55'
open_menu
pick 2
shoot_window "^\\(Timer elapsed\\)" "$out/ringing-dialog.png"
stop
