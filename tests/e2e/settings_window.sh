#!/usr/bin/env bash
# Setting the alarm through the settings window: "Change alarm time..." from
# the tray menu, new hour, minute and snooze length picked with the keyboard,
# Return for "Save & Start"; the file holds the new settings at once and the
# alarm rings at the new time.
#
# The stored alarm is 06:29 with a snooze of 1 minute; the program's clock
# starts at 07:29:45 and the user moves the alarm to 07:30 and the snooze to 2.
. "$(dirname "$0")/lib/harness.sh"
e2e_setup "$@"

title='^Alarmclock ©'

e2e_begin 90
e2e_write_prefs 06:29 Siren 1
e2e_record_start
e2e_start_program "2024-03-05 07:29:45"
alarm_ms=$(e2e_real_ms_of "2024-03-05 07:30:00")
e2e_wait_docked

e2e_log "picking \"Change alarm time...\" from the tray menu"
e2e_menu Down Return
e2e_wait_window "$title" 5 "the settings window" >/dev/null
window=$(e2e_find_window "$title")
read -r x y width height < <(window_geometry "$window")
e2e_log "the settings window is ${width}x$height at $x,$y"

# Hour and minute take the focus only by the mouse: a click in the middle of
# the pop-up opens its list, which the keyboard then moves through.
read -r hour_x hour_y < <(e2e_control_centre "$window" settings PopupHour) || e2e_fail
e2e_popup_keys "$window" "$hour_x" "$hour_y" "hour list" Down Return # 06 -> 07
e2e_log "picked the hour with: Down Return"
read -r minute_x minute_y < <(e2e_control_centre "$window" settings PopupMinute) || e2e_fail
e2e_popup_keys "$window" "$minute_x" "$minute_y" "minute list" Down Return # 29 -> 30
e2e_log "picked the minute with: Down Return"
# From the minute pop-up, Tab reaches the snooze pop-up, the first control after it that takes Tab.
xdotool key --delay 40 Tab Down # 1 -> 2
e2e_log "picked the snooze length with: Tab Down"

e2e_log "pressing Return (Save & Start)"
xdotool key Return
e2e_wait_no_window "$title" 5 "the settings window after Return" >/dev/null
(($(e2e_now_ms) < alarm_ms - 1000)) || e2e_fail "the alarm was set too late to see the ring (a slow start?)"
e2e_expect_prefs_line "Time: 07:30"
e2e_expect_prefs_line "Snooze: 2"
e2e_expect_prefs_line "Sound: Siren"
e2e_log "the preferences file holds \"Time: 07:30\" and \"Snooze: 2\""

ring_ms=$(e2e_wait_ring "$alarm_ms" "the ring at 07:30:00") || e2e_fail

e2e_sleep 1
e2e_log "pressing Return (Stop)"
xdotool key Return
e2e_wait_no_window "$e2e_dialog_title" 3 "the ringing dialog after Return" >/dev/null
e2e_terminate status
((status == 0)) || e2e_fail "the program ended with status $status after SIGTERM, not 0"
e2e_record_stop

e2e_silent "$(e2e_launch_ms)" $((ring_ms - 1000)) || e2e_fail "there was sound before the ring"
e2e_expect_ring_sound "$ring_ms" "the ring"

e2e_expect_prefs_line "Time: 07:30"
e2e_expect_prefs_line "Snooze: 2"
