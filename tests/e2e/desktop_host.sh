#!/usr/bin/env bash
# The program in the tray of a real desktop, one desktop per run:
#   xfce    XFCE's panel under Xvfb: a StatusNotifierItem tray (it takes XEmbed icons too)
#   sway    sway on a headless output with waybar: a StatusNotifierItem tray, Wayland only
#   trayer  trayer under Xvfb: the plain XEmbed tray, with a session bus that has no watcher
# The tray starts three seconds after the program, as at login: the icon
# comes. A real left click on the icon opens the menu beside it, never as a
# window of its own; picking "Start alarm clock!" there arms the alarm and
# the icon changes. The tray restarts: the icon comes back, with the picture
# of the moment. The alarm rings at its second with the ringing dialog, and
# the icon changes again; SIGTERM ends the program with
# status 0; and the program writes nothing to its error output all the
# while (Qt's warnings would go there).
#
#   bash tests/e2e/desktop_host.sh PROGRAM ARTIFACT_DIR xfce|sway|trayer
. "$(dirname "$0")/lib.sh"

host=${3:?the desktop: xfce, sway or trayer}
e2e_case=desktop_$host
case $host in
xfce) e2e_require xfce4-panel xfwm4 gdbus ;;
sway) e2e_require sway waybar grim jq gdbus wayland-scanner gcc setpriv ;;
trayer) ;;
*) e2e_fail "no desktop called $host" ;;
esac
export SESSION_HOST=$host SESSION_TRAY=0 SESSION_SCREEN=1280x800x24 SESSION_BUS=1
screen_w=1280 screen_h=800

# A sanitizer build says at exit which leak suppressions it used: not a
# warning, and not wanted on the error output this case keeps clean. Leaks
# themselves are still reported.
export LSAN_OPTIONS=print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}

e2e_begin 100
if [ "$host" = sway ]; then
    # Where the session's user can read it.
    cp "$e2e_root/tests/e2e/wayland/lsan.supp" "$SESSION_DIR/lsan.supp"
    LSAN_OPTIONS+=:suppressions=$SESSION_DIR/lsan.supp
fi
sanitized=$(ldd "$e2e_program" 2>/dev/null | grep -c libasan)
e2e_write_prefs 07:30 Siren 5
e2e_start_program "2024-03-05 07:29:32"
alarm_ms=$(e2e_real_ms_of "2024-03-05 07:30:00")

# ---- The tray starts after the program.
e2e_sleep 3
e2e_tray_icon_shown && e2e_fail "an icon showed before there was a tray"
e2e_log "starting the tray"
session_tray_start || e2e_fail "the tray did not start"
e2e_wait_tray_icon 10 "the tray started after the program"
# The icon shows once: where the tray draws the StatusNotifierItem, the
# program has no XEmbed icon docked beside it (XFCE's tray takes both).
if [ "$host" != trayer ]; then
    [ -z "$(session_windows)" ] || e2e_fail "the program shows a window of its own beside the tray's icon: $(session_windows)"
fi
e2e_idle_picture=$(e2e_tray_icon_picture)

# ---- A left click opens the menu beside the icon.
read -r ix iy iw ih <<<"$e2e_icon_rect"
e2e_log "clicking the icon"
session_click $((ix + iw / 2)) $((iy + ih / 2))
# The program's first menu costs it 0.3 to 0.6 s of work here (styles,
# fonts), several seconds under AddressSanitizer on a busy machine.
e2e_until 10 e2e_tray_menu_open || e2e_fail "a left click on the icon opened no menu"
e2e_sleep 0.3
e2e_menu_rect=$(e2e_tray_menu_rect)
read -r mx my mw mh <<<"$e2e_menu_rect"
e2e_log "the menu is open at $e2e_menu_rect"
# Within the padding a tray draws around the picture, which is all a screenshot shows.
e2e_rects_meet "$e2e_icon_rect" "$e2e_menu_rect" 12 ||
    e2e_fail "the menu ($e2e_menu_rect) opened away from the icon ($e2e_icon_rect)"
((mw < screen_w / 2 && mh < screen_h / 2)) || e2e_fail "the menu is as big as a window: $e2e_menu_rect"
while read -r wx wy ww wh name; do
    [ -n "$name" ] || continue
    ((ww < screen_w / 2 && wh < screen_h / 2)) ||
        e2e_fail "the program shows a window \"$name\" of ${ww}x$wh with its menu open"
done < <(session_windows)

# ---- "Start alarm clock!" arms the alarm.
e2e_log "picking \"Start alarm clock!\""
if [ "$host" = trayer ]; then
    # The program's own menu has the keyboard; Down skips the disabled status line.
    xdotool key --delay 40 Down Down Return
else
    mapfile -t lines < <(e2e_tray_menu_lines)
    ((${#lines[@]} >= 5)) || e2e_fail "the menu shows ${#lines[@]} lines of text, not the five entries and more"
    session_click $((mx + mw / 2)) "${lines[2]}"
fi
e2e_until 5 e2e_tray_menu_closed || e2e_fail "the menu stayed open after the pick"
armed() { [ "$(e2e_tray_icon_picture)" != "$e2e_idle_picture" ]; }
e2e_until 5 armed || e2e_fail "the icon did not change: the alarm did not switch on"
e2e_log "the icon shows the alarm on"
# The alarm is less than a minute away: the next tick puts up the orange
# picture, which stays until the ring.
e2e_sleep 1.2
e2e_armed_picture=$(e2e_tray_icon_picture)
(($(e2e_now_ms) < alarm_ms - 1000)) || e2e_fail "the alarm was switched on too late to see the ring (a slow start?)"

# ---- The tray restarts (the panel crashed, or was replaced): the icon
# comes back, with the picture of the moment.
e2e_log "restarting the tray"
session_tray_stop
e2e_until 5 e2e_tray_icon_gone || e2e_fail "the icon stayed after its tray ended"
session_tray_start || e2e_fail "the tray did not start again"
e2e_wait_tray_icon 10 "the restarted tray"
shows_armed() { [ "$(e2e_tray_icon_picture)" = "$e2e_armed_picture" ]; }
e2e_until 3 shows_armed || e2e_fail "the restarted tray shows another picture than the program put up"
(($(e2e_now_ms) < alarm_ms - 500)) || e2e_fail "the tray took too long to restart to see the ring (a slow machine?)"

# ---- The ring at the alarm second.
# On Wayland the first window the program shows waits for Qt to set up EGL
# (qt.qpa.wayland: "Initializing client buffer integration"), which takes
# 0.8 s on this software renderer before sway even sees the window: the
# dialog maps 0.7 to 1.5 s after its second here, 2.2 s with other tests
# running, against 0.3 to 0.4 s on an X server. Under AddressSanitizer the
# renderer's set-up alone takes 2.5 to 3.5 s, more on a busy machine.
late_ms=$e2e_ring_late_ms
if [ "$host" = sway ]; then
    late_ms=3000
    ((sanitized)) && late_ms=8000
    # Asking sway for its windows takes a good part of a second; its window
    # events, stamped as they come, tell when the dialog was mapped.
    "${session_run[@]}" stdbuf -oL swaymsg -t subscribe -m -r '["window"]' 2>/dev/null > >(
        while IFS= read -r event; do echo "$(e2e_now_ms) $event"; done >"$e2e_dir/window-events.txt") &
    e2e_events_pid=$!
fi
dialog_shown() { [[ $'\n'$(session_windows)$'\n' == *$' (Timer elapsed)\n'* ]]; }
until dialog_shown; do
    (($(e2e_now_ms) < alarm_ms + late_ms + 2000)) || e2e_fail "no ringing dialog within $(((late_ms + 2000) / 1000)) s of the alarm second"
    e2e_running || e2e_fail "the program ended while waiting for the ring"
    sleep 0.05
done
ring_ms=$(e2e_now_ms)
if [ "$host" = sway ]; then
    kill "$e2e_events_pid" 2>/dev/null
    mapped_ms=$(awk '/"change": "new"/ && /"app_id": "org.tockwell.Tockwell"/ { print $1; exit }' "$e2e_dir/window-events.txt")
    if [ -n "$mapped_ms" ]; then
        e2e_log "sway mapped the dialog at $(e2e_fake_text "$mapped_ms"), seen in its window list at $(e2e_fake_text "$ring_ms")"
        ring_ms=$mapped_ms
    fi
fi
e2e_log "the ringing dialog appeared at $(e2e_fake_text "$ring_ms")"
((ring_ms >= alarm_ms - e2e_ring_early_ms)) || e2e_fail "the ring came $((alarm_ms - ring_ms)) ms before its second"
((ring_ms <= alarm_ms + late_ms)) || e2e_fail "the ring came $((ring_ms - alarm_ms)) ms after its second began"

# The tray fetches the new picture when told; XFCE's takes up to 2 s here.
ringing() { [ "$(e2e_tray_icon_picture)" != "$e2e_armed_picture" ]; }
e2e_until 8 ringing || e2e_fail "the icon in the tray did not change at the ring"
e2e_log "the icon in the tray shows the ring"

e2e_terminate
((e2e_status == 0)) || e2e_fail "the program ended with status $e2e_status after SIGTERM, not 0"
[ -s "$e2e_dir/stderr.txt" ] && e2e_fail "the program wrote to its error output"
e2e_log "nothing on the error output"
