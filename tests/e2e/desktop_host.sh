#!/usr/bin/env bash
# The program in the tray of a real desktop, one desktop per run:
#   xfce    XFCE's panel under Xvfb: a StatusNotifierItem tray (it takes XEmbed icons too)
#   lxqt    LXQt's panel and openbox under Xvfb: a StatusNotifierItem tray that
#           asks the program to open its own menu on a left click
#   sway    sway on a headless output with waybar: a StatusNotifierItem tray, Wayland only
#   sway-x11  the same, with the programs on sway's X server (Xwayland)
#   trayer  trayer under Xvfb: the plain XEmbed tray, with a session bus that has no watcher
# The tray starts three seconds after the program, as at login: the icon
# comes. A real left click on the icon opens the menu beside it, never as a
# window of its own; picking "Start alarm clock!" there arms the alarm and
# the icon changes. The tray restarts: the icon comes back, with the picture
# of the moment. The alarm rings at its second with the ringing dialog, and
# the icon changes again. Each ring is also a critical notification (dunst,
# on X11 and on Wayland alike), seen on the screen: Snooze picked in it ends
# the ring and the alarm stays on; the snoozed ring comes while another
# program is in full screen, its notification is seen over that program
# (and on X11 the dialog too, with the keyboard), and Stop picked in it ends
# the ring and switches the alarm off. The sound plays while it rings and
# stops with each answer. SIGTERM ends the program with status 0; and the
# program writes nothing to its error output all the while (Qt's warnings
# would go there).
#
#   bash tests/e2e/desktop_host.sh PROGRAM ARTIFACT_DIR xfce|lxqt|sway|sway-x11|trayer FULLSCREEN_PROGRAM
. "$(dirname "$0")/lib/harness.sh"
e2e_setup "$@"

host=${3:?the desktop: xfce, lxqt, sway, sway-x11 or trayer}
fullscreen_program=${4:?the full-screen program}
e2e_case=desktop_$host
if [ "$host" = sway-x11 ]; then
    host=sway
    export SESSION_SWAY_XWAYLAND=1
fi
e2e_require dunst dunstctl dbus-monitor dbus-send
case $host in
xfce) e2e_require xfce4-panel xfwm4 gdbus ;;
lxqt) e2e_require lxqt-panel openbox gdbus ;;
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

e2e_begin 130
# The programs on X11 where the desktop offers it beside Wayland.
[ "${SESSION_SWAY_XWAYLAND:-0}" = 1 ] && export QT_QPA_PLATFORM=xcb
if [ "$host" = sway ]; then
    # Where the session's user can read it.
    cp "$e2e_root/tests/e2e/wayland/lsan.supp" "$SESSION_DIR/lsan.supp"
    LSAN_OPTIONS+=:suppressions=$SESSION_DIR/lsan.supp
fi
sanitized=$(ldd "$e2e_program" 2>/dev/null | grep -c libasan)
session_notifications || e2e_fail "the notification server did not start"
e2e_record_start
e2e_write_prefs 07:30 Siren 1
# A minute for the steps before the ring, ample on a busy machine; the clock
# is set forward to just before the ring once they are done, and again to
# just before the snoozed ring.
e2e_clock_jumps=1
e2e_start_program "2024-03-05 07:29:00"
alarm_ms=$(e2e_real_ms_of "2024-03-05 07:30:00")

# ---- The tray starts after the program.
e2e_sleep 3
e2e_tray_icon_shown && e2e_fail "an icon showed before there was a tray"
e2e_log "starting the tray"
session_tray_start || e2e_fail "the tray did not start"
icon_rect=$(e2e_wait_tray_icon 10 "the tray started after the program") || e2e_fail
# The icon shows once: where the tray draws the StatusNotifierItem, the
# program has no XEmbed icon docked beside it (XFCE's tray takes both).
if [ "$host" != trayer ]; then
    [ -z "$(session_windows)" ] || e2e_fail "the program shows a window of its own beside the tray's icon: $(session_windows)"
fi
idle_picture=$(e2e_icon_picture "$icon_rect")

# ---- A left click opens the menu beside the icon.
read -r ix iy iw ih <<<"$icon_rect"
e2e_log "clicking the icon"
session_click $((ix + iw / 2)) $((iy + ih / 2))
# The program's first menu costs it 0.3 to 0.6 s of work here (styles,
# fonts), several seconds under AddressSanitizer on a busy machine.
e2e_until 10 e2e_tray_menu_open || e2e_fail "a left click on the icon opened no menu"
e2e_sleep 0.3
menu_rect=$(e2e_tray_menu_rect)
read -r mx my mw mh <<<"$menu_rect"
e2e_log "the menu is open at $menu_rect"
# Within the padding a tray draws around the picture, which is all a screenshot shows.
e2e_rects_meet "$icon_rect" "$menu_rect" 12 ||
    e2e_fail "the menu ($menu_rect) opened away from the icon ($icon_rect)"
((mw < screen_w / 2 && mh < screen_h / 2)) || e2e_fail "the menu is as big as a window: $menu_rect"
while read -r wx wy ww wh name; do
    [ -n "$name" ] || continue
    ((ww < screen_w / 2 && wh < screen_h / 2)) ||
        e2e_fail "the program shows a window \"$name\" of ${ww}x$wh with its menu open"
done < <(session_windows)

# ---- "Start alarm clock!" arms the alarm.
e2e_log "picking \"Start alarm clock!\""
if [ "$host" = trayer ] || [ "$host" = lxqt ]; then
    # The program's own menu has the keyboard; Down skips the disabled status line.
    xdotool key --delay 40 Down Down Return
else
    mapfile -t lines < <(e2e_tray_menu_lines "$menu_rect")
    ((${#lines[@]} >= 5)) || e2e_fail "the menu shows ${#lines[@]} lines of text, not the five entries and more"
    session_click $((mx + mw / 2)) "${lines[2]}"
fi
e2e_until 5 e2e_tray_menu_closed || e2e_fail "the menu stayed open after the pick"
# The pointer off the icon: a panel that highlights the icon under it (LXQt's)
# would show another picture once it restarts.
[ "$host" = lxqt ] && xdotool mousemove $((screen_w / 2)) $((screen_h / 2))
armed() { [ "$(e2e_icon_picture "$icon_rect")" != "$idle_picture" ]; }
e2e_until 5 armed || e2e_fail "the icon did not change: the alarm did not switch on"
e2e_log "the icon shows the alarm on"
# The alarm is less than a minute away: the next tick puts up the orange
# picture, which stays until the ring.
e2e_sleep 1.2
armed_picture=$(e2e_icon_picture "$icon_rect")
(($(e2e_now_ms) < alarm_ms - 1000)) || e2e_fail "the alarm was switched on too late to see the ring (a slow start?)"

# ---- The tray restarts (the panel crashed, or was replaced): the icon
# comes back, with the picture of the moment.
e2e_log "restarting the tray"
session_tray_stop
e2e_until 5 e2e_tray_icon_gone || e2e_fail "the icon stayed after its tray ended"
session_tray_start || e2e_fail "the tray did not start again"
icon_rect=$(e2e_wait_tray_icon 10 "the restarted tray") || e2e_fail
# The rectangle is taken again each time: a panel just started may still be
# placing the icon (XFCE's, on a busy machine, was once found drawing it at
# 20x18 where it had been 16x19).
shows_armed() {
    icon_rect=$(e2e_tray_icon_rect)
    [ "$(e2e_icon_picture "$icon_rect")" = "$armed_picture" ]
}
e2e_until 3 shows_armed || e2e_fail "the restarted tray shows another picture than the program put up"
(($(e2e_now_ms) < alarm_ms - 500)) || e2e_fail "the tray took too long to restart to see the ring (a slow machine?)"
if (($(e2e_now_ms) < alarm_ms - 6000)); then
    e2e_jump_clock "2024-03-05 07:29:56"
    alarm_ms=$(e2e_real_ms_of "2024-03-05 07:30:00")
fi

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
# The dialog came during the poll that found it: its start is the time
# taken, as e2e_wait_window takes it. Listing every window of the program
# with its geometry takes half a second and more on a busy machine, so X11
# asks for the dialog's name alone.
[ "$host" = sway ] || dialog_shown() { [ -n "$(e2e_find_window '^\(Timer elapsed\)$')" ]; }
while :; do
    ring_ms=$(e2e_now_ms)
    dialog_shown && break
    ((ring_ms < alarm_ms + late_ms + 2000)) || e2e_fail "no ringing dialog within $(((late_ms + 2000) / 1000)) s of the alarm second"
    e2e_running || e2e_fail "the program ended while waiting for the ring"
    sleep 0.05
done
if [ "$host" = sway ]; then
    kill "$e2e_events_pid" 2>/dev/null
    mapped_ms=$(awk '/"change": "new"/ && /"app_id": "org.tockwell.Tockwell"|"class": "Tockwell"/ { print $1; exit }' \
        "$e2e_dir/window-events.txt")
    if [ -n "$mapped_ms" ]; then
        e2e_log "sway mapped the dialog at $(e2e_fake_text "$mapped_ms"), seen in its window list at $(e2e_fake_text "$ring_ms")"
        ring_ms=$mapped_ms
    fi
fi
e2e_log "the ringing dialog appeared at $(e2e_fake_text "$ring_ms")"
if [ "$host" = sway ]; then
    shell=$("${session_run[@]}" swaymsg -t get_tree | jq -r 'first(.. | objects | select(.name? == "(Timer elapsed)") | .shell)')
    want=xdg_shell
    [ "${SESSION_SWAY_XWAYLAND:-0}" = 1 ] && want=xwayland
    [ "$shell" = "$want" ] || e2e_fail "the ringing dialog is a window of $shell, not of $want"
fi
((ring_ms >= alarm_ms - e2e_ring_early_ms)) || e2e_fail "the ring came $((alarm_ms - ring_ms)) ms before its second"
((ring_ms <= alarm_ms + late_ms)) || e2e_fail "the ring came $((ring_ms - alarm_ms)) ms after its second began"

# The tray fetches the new picture when told; XFCE's takes up to 2 s here.
ringing() { [ "$(e2e_icon_picture "$icon_rect")" != "$armed_picture" ]; }
e2e_until 8 ringing || e2e_fail "the icon in the tray did not change at the ring"
e2e_log "the icon in the tray shows the ring"

# ---- The notification of each ring, and its buttons (through dunst's menu).
notifications_shown() { [ "$(session_notification_count)" = "$1" ]; }
# How many pixels of a colour the screen shows.
colour_pixels() { # colour
    session_screenshot "$e2e_dir/screen.png" && convert "$e2e_dir/screen.png" -alpha off -fill black +opaque "$1" -fill white -opaque "$1" \
        -format '%[fx:mean] %w %h' info: | awk '{ printf "%d\n", $1 * $2 * $3 + 0.5 }'
}
# dunst draws critical notifications on #900000, about 9000 pixels of it.
notification_seen() { (($(colour_pixels '#900000') > 3000)); }
# The ringing dialog exists, whether or not the desktop shows it.
dialog_open() {
    if [ "$host" = sway ]; then
        "${session_run[@]}" swaymsg -t get_tree |
            jq -e 'any(.. | objects; (.app_id? == "org.tockwell.Tockwell" or .window_properties?.class? == "Tockwell")
                            and .name? == "(Timer elapsed)")'
    else
        [ -n "$(e2e_find_window '^\(Timer elapsed\)$')" ]
    fi
}
dialog_closed() { ! dialog_open; }
expect_notification() { # summary-regex what
    e2e_until 3 notifications_shown 1 || e2e_fail "$2: no notification is shown"
    local request
    request=$(session_notification_request)
    summary=$(sed -n 's/^summary=//p' <<<"$request")
    [[ $summary =~ $1 ]] || e2e_fail "$2: the notification says \"$summary\""
    grep -qx 'urgency=2' <<<"$request" || e2e_fail "$2: the notification is not critical: $(tr '\n' ' ' <<<"$request")"
    grep -qx 'actions=default,Show,stop,Stop,snooze,Snooze' <<<"$request" ||
        e2e_fail "$2: the notification does not offer Stop and Snooze: $(tr '\n' ' ' <<<"$request")"
    e2e_until 3 notification_seen || e2e_fail "$2: the notification is not on the screen"
    e2e_log "$2: the notification \"$summary\" is on the screen, critical, with Stop and Snooze"
}
# Picks a button of the notification; the ring ends, and the notification with it.
answer() { # stop|snooze what
    e2e_log "$2: picking ${1^} in the notification"
    answer_ms=$(e2e_now_ms)
    session_notification_click "$1"
    e2e_until 3 dialog_closed || e2e_fail "$2: the ringing dialog stayed after ${1^} in the notification"
    answered_ms=$(e2e_now_ms)
    e2e_until 3 notifications_shown 0 || e2e_fail "$2: the notification stayed after ${1^}"
}

expect_notification '^Alarm 07:30$' "the ring"
# The answer comes once the ring is heard, whatever the order in which a busy
# machine brought the dialog, the notification and the sound.
e2e_until 5 e2e_heard_since "$alarm_ms" || e2e_fail "no sound while the alarm rang"
answer snooze "the ring"
# Snoozed, not stopped: the alarm is on again, a minute ahead.
e2e_until 5 shows_armed || e2e_fail "the icon does not show the alarm on after Snooze"
e2e_log "the ring was snoozed: the dialog and the notification are gone, the alarm is on"
snooze_ms=$answer_ms snoozed_ms=$answered_ms

# ---- Another program in full screen, with the keyboard.
if [ -n "${session_run[*]}" ]; then
    cp "$fullscreen_program" "$SESSION_DIR/fullscreen_program"
    fullscreen_program=$SESSION_DIR/fullscreen_program
fi
"${session_run[@]}" "$fullscreen_program" >"$e2e_dir/fullscreen.txt" 2>"$e2e_dir/fullscreen-stderr.txt" &
fullscreen_pid=$!
session_adopt "$fullscreen_pid"
fullscreen_colour='#2E8B57'
screen_pixels=$((screen_w * screen_h))
# It covers the screen, the tray included; a dialog and a notification in
# front of it leave most of it in sight (a window of its own size, 640x480,
# would cover under a third).
covers_screen() { (($(colour_pixels "$fullscreen_colour") > screen_pixels * 3 / 4)); }
fullscreen_active() { [ "$(grep -E '^(in)?active$' "$e2e_dir/fullscreen.txt" | tail -n 1)" = active ]; }
e2e_until 10 fullscreen_active || e2e_fail "the full-screen program did not get the keyboard"
e2e_until 5 covers_screen || e2e_fail "the full-screen program does not cover the screen"
keys_typed() { grep -c '^key A$' "$e2e_dir/fullscreen.txt"; }
if [ "$host" != sway ]; then
    # The user types into it.
    xdotool key a
    e2e_until 3 [ "$(keys_typed)" = 1 ] || e2e_fail "a key typed did not reach the full-screen program"
fi
e2e_log "another program is in full screen, with the keyboard"

# ---- The snoozed ring, at its second: now plus a minute, to the second, at
# the moment Snooze was picked. The clock is set forward to just before it.
second_of() { echo $(($(e2e_fake_ms "$1") / 1000 * 1000)); } # real_ms: its second on the program's clock
due_first=$(($(second_of "$snooze_ms") + 60000)) due_last=$(($(second_of "$snoozed_ms") + 60000))
e2e_jump_clock "@$(((due_first - 5000) / 1000))"
due_last_ms=$(e2e_real_ms_of "@$((due_last / 1000))")
# The notification follows the ring's tick at once; the dialog's bound covers it.
allowed_ms=$((late_ms + 2000))
while :; do
    ring2_ms=$(e2e_now_ms)
    notifications_shown 1 && break
    ((ring2_ms < due_last_ms + allowed_ms)) || e2e_fail "no notification of the snoozed ring"
    e2e_running || e2e_fail "the program ended while waiting for the snoozed ring"
    sleep 0.05
done
# A snoozed alarm shows its second, unless that is :00 (Snooze taken in the ring's own first second).
expect_notification '^Alarm 07:3[0-9](:[0-5][0-9])?$' "the snoozed ring"
# It names the second the ring is for: a minute after the one Snooze was taken in.
due=$(($(date -d "2024-03-05 ${summary#Alarm }" +%s) * 1000))
((due >= due_first && due <= due_last)) || e2e_fail "the snoozed ring is for ${summary#Alarm }, not a minute after \
Snooze was picked ($(date -d "@$((due_first / 1000))" +%T) to $(date -d "@$((due_last / 1000))" +%T))"
due_ms=$(e2e_real_ms_of "@$((due / 1000))")
((ring2_ms >= due_ms - e2e_ring_early_ms)) || e2e_fail "the snoozed ring came $((due_ms - ring2_ms)) ms before its second"
((ring2_ms <= due_ms + allowed_ms)) || e2e_fail "the snoozed ring came $((ring2_ms - due_ms)) ms after its second began"
covers_screen || e2e_fail "the full-screen program left full screen at the ring"
if [ "$host" = sway ]; then
    # sway keeps a new window of another program behind a full-screen one,
    # and the keyboard where it was: the notification is what the user sees.
    # What sway did with the dialog is told, not held against the program.
    state=$("${session_run[@]}" swaymsg -t get_tree |
        jq -r '.. | objects | select(.name? == "(Timer elapsed)") | "visible \(.visible), focused \(.focused), urgent \(.urgent)"')
    keyboard="the ringing dialog"
    fullscreen_active && keyboard="the full-screen program"
    e2e_log "the snoozed ring: the dialog is there (${state:-not yet}); the keyboard is with $keyboard"
else
    # On X11 the dialog comes in front of the full-screen program and takes the keyboard.
    e2e_until 5 dialog_open || e2e_fail "no ringing dialog at the snoozed ring"
    dialog=$(e2e_find_window '^\(Timer elapsed\)$')
    has_keyboard() { [ "$(xdotool getwindowfocus)" = "$dialog" ] && ! fullscreen_active; }
    e2e_until 3 has_keyboard || e2e_fail "the ringing dialog does not have the keyboard"
    xdotool key a
    e2e_sleep 0.5
    [ "$(keys_typed)" = 1 ] || e2e_fail "a key typed at the ring went to the full-screen program, not to the dialog"
    read -r dx dy dw dh < <(window_geometry "$dialog")
    session_screenshot "$e2e_dir/screen.png"
    pixel=$(convert "$e2e_dir/screen.png" -crop "1x1+$((dx + dw / 2))+$((dy + dh / 2))" -format '#%[hex:p]' info:)
    [ "$pixel" != "$fullscreen_colour" ] || e2e_fail "the ringing dialog is hidden behind the full-screen program"
    e2e_log "the snoozed ring: the dialog is in front of the full-screen program, with the keyboard"
fi
e2e_until 5 e2e_heard_since "$ring2_ms" || e2e_fail "no sound while the snoozed ring rang"
answer stop "the snoozed ring"
stop_ms=$answer_ms
[ "$(session_notification_calls CloseNotification)" = 2 ] || e2e_fail "the program did not withdraw each notification"
kill "$fullscreen_pid"
wait "$fullscreen_pid" 2>/dev/null
shows_idle() { [ "$(e2e_icon_picture "$icon_rect")" = "$idle_picture" ]; }
e2e_until 5 shows_idle || e2e_fail "the icon does not show the alarm off after Stop"
e2e_log "the snoozed ring was stopped: the dialog and the notification are gone, the alarm is off"

e2e_terminate status
((status == 0)) || e2e_fail "the program ended with status $status after SIGTERM, not 0"
[ -s "$e2e_dir/stderr.txt" ] && e2e_fail "the program wrote to its error output"
e2e_log "nothing on the error output"

# ---- The sound, as recorded: while each ring lasted, and not after its answer.
e2e_record_stop record_end
[ -n "$(e2e_sound_edge first "$alarm_ms" "$snooze_ms")" ] || e2e_fail "no sound while the alarm rang"
e2e_silent $((snoozed_ms + 1000)) $((due_ms - 300)) || e2e_fail "the sound went on after Snooze"
[ -n "$(e2e_sound_edge first "$ring2_ms" "$stop_ms")" ] || e2e_fail "no sound while the snoozed ring rang"
e2e_silent $((stop_ms + 1500)) "$record_end" || e2e_fail "the sound went on after Stop"
e2e_log "the sound played while each ring lasted and stopped with Snooze and with Stop"
