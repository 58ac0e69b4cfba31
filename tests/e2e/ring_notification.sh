#!/usr/bin/env bash
# A ring announced by a desktop notification, on a desktop with a window
# manager (xfwm4), a notification server (dunst) on a private session bus,
# and another program full-screen (xterm) that the user was typing into when
# the alarm rang.
#
#   ring 1: a critical notification with the alarm time, Stop and Snooze; the
#           dialog in front of the full-screen program with the keyboard,
#           asked for with a present time stamp; a click on the notification
#           picks Snooze: the dialog closes, the sound stops, it is withdrawn.
#   ring 2: the user goes back to the full-screen program and types into it
#           (xfwm4 keeps the dialog in sight, above it, but the keyboard is
#           gone). "Show" in the notification gives the dialog the keyboard
#           again, asked for with a present time stamp. The user dismisses the
#           notification: the ring goes on; Snooze in the dialog.
#   ring 3: Stop picked through the server ends the ring.
#   SIGTERM: exit status 0, nothing on the error output, nothing left on the screen.
#
# The program's clock runs ten times as fast, so a snooze minute takes six seconds
# (and the five minutes after which a ring gives up, thirty).
. "$(dirname "$0")/lib/harness.sh"
e2e_setup "$@"
e2e_require dbus-daemon dbus-monitor dbus-send dunst dunstctl xfwm4 xterm xev

speed=10
SESSION_BUS=1
SESSION_WM=xfwm4
e2e_begin 120
session_notifications || e2e_fail "the notification server did not start"
e2e_write_prefs 07:30 Siren 1
e2e_record_start
# Eight seconds before the alarm, to start, switch the alarm on and put another program full-screen.
e2e_start_program "2024-03-05 07:28:40" "$speed"
e2e_wait_docked
e2e_switch_on

# ---- Helpers of this case.
dialog_name='^\(Timer elapsed\)$'
hex() { printf '0x%x' "$1"; }
# The window manager's frame around a window.
frame_of() { xwininfo -id "$1" -children | awk '/Parent window id/ { print $4 }'; }
# Whether one of the root window's children lies above another (xwininfo lists them top first).
above() { xwininfo -root -children | awk -v a="$1" -v b="$2" '$1 == a && !seen { seen = 1; found = 1 }
                                                              $1 == b { seen = 1 } END { exit !found }'; }
notifications_shown() { [ "$(session_notification_count)" = "$1" ]; }
expect_request() { # name=value...
    local request line
    request=$(session_notification_request) || e2e_fail "the program asked for no notification"
    for line in "$@"; do
        grep -qxF -- "$line" <<<"$request" || e2e_fail "the notification is not \"$line\": $(tr '\n' ' ' <<<"$request")"
    done
}
# The user types into the full-screen program; typed_time is then the X
# server's clock, read from a property change on that program's window (not
# on the root window, whose changes the program sees): a window manager that
# guards the focus compares the dialog's activation time with such times.
mark_count() { grep -c '(_TOCKWELL_E2E_MARK), time' "$e2e_dir/xev.txt"; }
type_into_xterm() { # mark number
    xdotool type --delay 20 'echo typing'
    xprop -id "$xterm_window" -f _TOCKWELL_E2E_MARK 8s -set _TOCKWELL_E2E_MARK "typed $1"
    e2e_until 5 [ "$(mark_count)" -ge "$1" ] || e2e_fail "no time stamp from the X server"
    typed_time=$(grep -o '(_TOCKWELL_E2E_MARK), time [0-9]*' "$e2e_dir/xev.txt" | awk '{ t = $NF } END { print t }')
}
# The dialog is active, has the keyboard, lies above the full-screen
# program, and asked for that with a time no older than the user's last key.
expect_dialog_in_front() { # what
    [ "$(hex "$(xdotool getwindowfocus)")" = "$dialog" ] ||
        e2e_fail "$1: the keyboard is with $(hex "$(xdotool getwindowfocus)"), not with the dialog $dialog"
    xprop -root _NET_ACTIVE_WINDOW | grep -q "# $dialog\\b" || e2e_fail "$1: the dialog is not the active window"
    above "$(frame_of "$dialog")" "$xterm_frame" || e2e_fail "$1: the dialog lies below the full-screen program"
    local holder time
    holder=$(xprop -id "$dialog" _NET_WM_USER_TIME_WINDOW | awk '/window id/ { print $NF }')
    time=$(xprop -id "${holder:-$dialog}" _NET_WM_USER_TIME | awk '/=/ { print $NF }')
    [ -n "$time" ] && ((time >= typed_time)) ||
        e2e_fail "$1: the dialog asked for the focus with time ${time:-none}, older than the user's last key ($typed_time)"
    e2e_log "$1: the dialog is in front of the full-screen program with the keyboard (time $time >= $typed_time)"
}
fullscreen_focused() {
    xprop -id "$xterm_window" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN &&
        [ "$(xdotool getwindowfocus)" = "$xterm_window" ]
}

# ---- Another program full-screen, and the user typing into it.
xterm -fullscreen -T 'full-screen program' >/dev/null 2>&1 &
session_adopt "$!"
e2e_until 10 xdotool search --name '^full-screen program$' || e2e_fail "xterm did not start"
xterm_window=$(xdotool search --name '^full-screen program$' | head -n 1)
e2e_until 5 fullscreen_focused || e2e_fail "xterm is not full-screen with the keyboard"
xev -id "$xterm_window" -event property >"$e2e_dir/xev.txt" 2>&1 &
session_adopt "$!"
e2e_sleep 0.3
type_into_xterm 1
alarm_ms=$(e2e_real_ms_of "2024-03-05 07:30:00")
(($(e2e_now_ms) < alarm_ms - 500)) || e2e_fail "the full-screen program came up too late to see the ring (a slow start?)"

# ---- Ring 1.
ring1_ms=$(e2e_wait_window "$dialog_name" $(((alarm_ms - $(e2e_now_ms)) / 1000 + 5)) "the ringing dialog") || e2e_fail
dialog=$(hex "$(e2e_find_window "$dialog_name")")
e2e_log "ring 1: the dialog appeared at about $(e2e_fake_text "$ring1_ms")"
e2e_until 3 notifications_shown 1 || e2e_fail "no notification is shown at the ring"
expect_request app=Tockwell icon=org.tockwell.Tockwell "summary=Alarm 07:30" urgency=2 timeout=0 replaces=0 \
    actions=default,Show,stop,Stop,snooze,Snooze
e2e_log "ring 1: the notification \"Alarm 07:30\" is shown, critical, with Stop and Snooze"

# In front of the full-screen program, with the keyboard.
xterm_frame=$(frame_of "$(hex "$xterm_window")")
e2e_sleep 0.5 # the window manager's answer to the activation
expect_dialog_in_front "ring 1"

# The notification lies above the full-screen program as well: a click on it reaches it.
notice=$(session_notification_window)
[ -n "$notice" ] || e2e_fail "the notification server shows no window"
above "$notice" "$xterm_frame" || e2e_fail "the notification lies below the full-screen program"
read -r nx ny nw nh < <(window_geometry "$notice")
e2e_log "clicking the notification and picking Snooze from its menu"
snooze_ms=$(e2e_now_ms)
session_notification_click snooze $((nx + nw / 2)) $((ny + nh / 2))
snoozed_ms=$(e2e_wait_no_window "$dialog_name" 3 "the ringing dialog after Snooze in the notification") || e2e_fail
e2e_until 3 notifications_shown 0 || e2e_fail "the notification stayed after Snooze"
[ "$(session_notification_calls CloseNotification)" = 1 ] || e2e_fail "the program did not withdraw the notification"
e2e_log "ring 1: Snooze in the notification closed the dialog and withdrew the notification"

# ---- Ring 2: the snooze minute later.
ring2_ms=$(e2e_wait_window "$dialog_name" $((60 / speed + 5)) "the snoozed ring") || e2e_fail
dialog=$(hex "$(e2e_find_window "$dialog_name")")
e2e_until 3 notifications_shown 1 || e2e_fail "no notification is shown at the snoozed ring"
summary=$(session_notification_request | sed -n 's/^summary=//p')
# Its time is the moment of the snooze plus a minute, to the second.
[[ $summary =~ ^Alarm\ 07:3[1-9](:[0-5][0-9])?$ ]] || e2e_fail "the snoozed ring's notification says \"$summary\""
e2e_log "ring 2: the notification \"$summary\" is shown; the user goes back to the full-screen program"
e2e_sleep 0.3
session_click 200 700
e2e_until 3 fullscreen_focused || e2e_fail "a click did not take the keyboard back to the full-screen program"
type_into_xterm 2
e2e_log "ring 2: the keyboard is with the full-screen program; picking \"Show\" in the notification"
session_notification_click default
e2e_sleep 0.5
expect_dialog_in_front "ring 2"
e2e_log "ring 2: the user dismisses the notification"
dismissed_ms=$(e2e_now_ms)
notifications_shown 0 || session_notification_dismiss
e2e_until 3 notifications_shown 0 || e2e_fail "the notification could not be dismissed"
e2e_sleep 1
[ -n "$(e2e_find_window "$dialog_name")" ] || e2e_fail "dismissing the notification closed the dialog"
e2e_log "ring 2: still ringing a second after the dismissal; Snooze in the dialog"
e2e_dialog_snooze
snoozed2_ms=$(e2e_wait_no_window "$dialog_name" 3 "the ringing dialog after Snooze in the dialog") || e2e_fail
# Dismissed notifications are not closed again.
[ "$(session_notification_calls CloseNotification)" = 1 ] || e2e_fail "the program closed a dismissed notification"

# ---- Ring 3: Stop, picked through the notification server.
ring3_ms=$(e2e_wait_window "$dialog_name" $((60 / speed + 5)) "the third ring") || e2e_fail
e2e_until 3 notifications_shown 1 || e2e_fail "no notification is shown at the third ring"
e2e_sleep 0.5
e2e_log "ring 3: picking Stop through the notification server"
stop_ms=$(e2e_now_ms)
session_notification_click stop
e2e_wait_no_window "$dialog_name" 3 "the ringing dialog after Stop in the notification" >/dev/null
e2e_until 3 notifications_shown 0 || e2e_fail "the notification stayed after Stop"
[ "$(session_notification_calls CloseNotification)" = 2 ] || e2e_fail "the program did not withdraw the notification"
[ "$(session_notification_calls Notify)" = 3 ] || e2e_fail "$(session_notification_calls Notify) notifications for three rings"
e2e_sleep 2

e2e_terminate status
((status == 0)) || e2e_fail "the program ended with status $status after SIGTERM, not 0"
e2e_record_stop record_end
e2e_expect_quiet
notifications_shown 0 || e2e_fail "a notification outlived the program"

# ---- The sound, as recorded.
e2e_expect_ring_sound "$ring1_ms" "ring 1"
e2e_silent $((snoozed_ms + 1000)) $((ring2_ms - 1000)) || e2e_fail "the sound went on after Snooze in the notification"
e2e_sounding $((dismissed_ms + 200)) $((dismissed_ms + 1000)) || e2e_fail "the sound stopped when the notification was dismissed"
e2e_silent $((snoozed2_ms + 1000)) $((ring3_ms - 1000)) || e2e_fail "the sound went on after Snooze in the dialog"
e2e_silent $((stop_ms + 1500)) "$record_end" || e2e_fail "the sound went on after Stop in the notification"
e2e_log "the sound stopped with each Snooze and with Stop, and went on after the dismissal"
