#!/usr/bin/env bash
# How long after its alarm second the ringing dialog is on the screen,
# measured outside the program: the real program rings on a private desktop
# again and again, and the display server's own record of the window's
# mapping is timestamped against the wall clock. Prints each ring's delay
# after its alarm second, then the median, best and worst.
#
#   bench/ring_map.sh [BUILD_DIR] [RINGS] [x11|sway]     (default build, 10, x11; ~15 s a ring)
#   PROGRAM=/other/tockwell bench/ring_map.sh build 10 sway   # another build, same desktop
#
#   x11   Xvfb and trayer, no window manager: the map is the X server's
#         MapNotify of the dialog's window (xev on the root window). The alarm
#         is switched on through the program's own tray menu, as a user does.
#   sway  sway on a headless output with waybar's tray, the program a Wayland
#         client: the map is sway's "new" window event (IPC), which sway sends
#         when the window's first frame arrives. The alarm is switched on
#         through the exported menu (D-Bus), as waybar does on a click, so no
#         window of the program exists before the ring, as for a user whose
#         tray draws the menu.
#
# The program's clock is the real one moved by a whole number of seconds
# (libfaketime), so its alarm second begins exactly on a real second.
#
# Needs: xvfb xauth trayer xdotool x11-utils pulseaudio pulseaudio-utils faketime;
# for sway also sway waybar jq libglib2.0-bin libwayland-dev gcc (as the e2e desktop case).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
rings=${2:-10}
host=${3:-x11}
program=$(realpath "${PROGRAM:-$build/tockwell}")
[ -x "$program" ] || { echo "$program is missing: build first" >&2; exit 1; }
case $host in
x11) export SESSION_HOST=trayer ;;
sway) export SESSION_HOST=sway ;;
*) echo "no desktop called $host (x11 or sway)" >&2; exit 1 ;;
esac
. tests/e2e/lib/harness.sh
faketime_lib=$(e2e_libfaketime) || { echo "libfaketime is not installed (faketime)" >&2; exit 1; }
session_start
if [ -n "${session_run[*]}" ]; then
    # The session's user may not reach into the build folder.
    cp "$program" "$SESSION_DIR/tockwell"
    program=$SESSION_DIR/tockwell
fi
pid='' watcher=''
stop() {
    if [ -n "$watcher" ]; then
        kill -- "-$watcher" 2>/dev/null || kill "$watcher" 2>/dev/null || true
        wait "$watcher" 2>/dev/null || true
        watcher=
    fi
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null || true
    pid=
}
trap 'set +e; stop; session_stop' EXIT

. bench/figures.sh

# Each line the command prints, behind the wall-clock moment it was read, in ms.
stamped() { # command...
    "$@" | while IFS= read -r line; do
        printf '%s %s\n' "${EPOCHREALTIME//[!0-9]/}" "$line"
    done
}

# ---- Switching the alarm on.
sni_item() { # prints "bus-name object-path" of the program's status item
    local items
    items=$("${session_run[@]}" gdbus call --session --dest org.kde.StatusNotifierWatcher \
        --object-path /StatusNotifierWatcher --method org.freedesktop.DBus.Properties.Get \
        org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems 2>/dev/null) || return 1
    # (<['name/path']>,) or (<[':1.9/path']>,)
    grep -o "'[^']*'" <<<"$items" | tr -d "'" | head -n 1 | sed 's|/| /|' | grep .
}
start_alarm_sway() {
    local name path menu layout id
    read -r name path < <(e2e_until 10 sni_item && sni_item) || return 1
    menu=$("${session_run[@]}" gdbus call --session --dest "$name" --object-path "$path" \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem Menu) || return 1
    menu=$(grep -o "'[^']*'" <<<"$menu" | tr -d "'")
    layout=$("${session_run[@]}" gdbus call --session --dest "$name" --object-path "$menu" \
        --method com.canonical.dbusmenu.GetLayout -- 0 -1 '[]') || return 1
    id=$(grep -oP "\(\K\d+(?=, \{[^}]*'label': <'Start alarm clock)" <<<"$layout" | head -n 1)
    [ -n "$id" ] || { echo "no \"Start alarm clock\" entry in the exported menu" >&2; return 1; }
    "${session_run[@]}" gdbus call --session --dest "$name" --object-path "$menu" \
        --method com.canonical.dbusmenu.Event "$id" clicked '<0>' 0 >/dev/null
}

# ---- The map of the dialog, in ms since the epoch (with fractions).
map_ms_x11() { # events file
    local id
    id=$(xdotool search --onlyvisible --name '^\(Timer elapsed\)' | head -n 1) || return 1
    # xev writes each event on several lines; the window mapped is on the second.
    awk -v w="$(printf 'window 0x%x,' "$id")" '
        /MapNotify event/ { t = $1; next }
        t && index($0, w) { printf "%.3f\n", t / 1000; exit }
        { t = 0 }' "$1"
}
map_ms_sway() { # events file
    awk '{ t = $1; $1 = ""; print t "\t" $0 }' "$1" |
        while IFS=$'\t' read -r t json; do
            # sway names the window only after "new"; the dialog is the
            # program's only window here.
            jq -e 'select(.change == "new" and .container.app_id == "org.tockwell.Tockwell")' \
                <<<"$json" >/dev/null 2>&1 &&
                { awk -v t="$t" 'BEGIN { printf "%.3f\n", t / 1000 }'; break; }
        done
}
dialog_shown() {
    if [ "$host" = sway ]; then
        "${session_run[@]}" swaymsg -t get_tree | jq -e '.. | objects | select(.name? == "(Timer elapsed)")' >/dev/null
    else
        xdotool search --onlyvisible --name '^\(Timer elapsed\)' >/dev/null
    fi
}

e2e_write_prefs 07:30 Alarm 5
if [ -n "${session_run[*]}" ]; then chown -R "$SESSION_USER:" "$HOME"; fi
delays=()
for ((ring = 1; ring <= rings; ring++)); do
    # Started with its clock at 07:29:50 (to the second): the icon is there and
    # the alarm on well before the sound and the dialog are prepared, three
    # seconds ahead of the alarm.
    offset=$(($(date -d "2024-03-05 07:29:50" +%s) - $(e2e_now_ms) / 1000))
    due_ms=$((($(date -d "2024-03-05 07:30:00" +%s) - offset) * 1000))
    "${session_run[@]}" env LD_PRELOAD="$faketime_lib" FAKETIME="$(printf '%+d' "$offset")" \
        FAKETIME_DONT_FAKE_MONOTONIC=1 "$program" >"$SESSION_DIR/tockwell.log" 2>&1 &
    pid=$!
    events=$SESSION_DIR/events.$ring
    if [ "$host" = sway ]; then
        start_alarm_sway || { echo "ring $ring: the alarm could not be switched on" >&2; exit 1; }
        set -m
        stamped "${session_run[@]}" swaymsg -r -m -t subscribe '["window"]' >"$events" &
        watcher=$!
        set +m
    else
        e2e_until 10 e2e_docked || { echo "ring $ring: the icon did not dock" >&2; exit 1; }
        set -m
        stamped xev -root -event substructure >"$events" &
        watcher=$!
        set +m
        e2e_menu Down Down Return # "Start alarm clock!"
    fi
    e2e_until $((due_ms / 1000 - $(e2e_now_ms) / 1000 + 8)) dialog_shown ||
        { echo "ring $ring: the alarm did not ring" >&2; exit 1; }
    sleep 0.3
    map=$("map_ms_$host" "$events") || map=
    stopped=$pid
    stop
    e2e_forget_faketime "$stopped"
    [ -n "$map" ] || { echo "ring $ring: the dialog's map was not seen; the display server said:" >&2; cat "$events" >&2; exit 1; }
    delay=$(awk -v m="$map" -v d="$due_ms" 'BEGIN {printf "%.1f", m - d}')
    echo "ring $ring: the dialog mapped $delay ms after the alarm second"
    delays+=("$delay")
    sleep 0.5 # the tray lets go of the old icon
done

echo
stats "Ring to dialog mapped ($host)" < <(printf '%s\n' "${delays[@]}")
echo "Load average: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cores)"
