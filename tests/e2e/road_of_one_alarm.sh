#!/usr/bin/env bash
# The road of one alarm in the real program: a stored alarm time, "Start
# alarm clock!" from the tray menu, the ring at the alarm second with sound,
# Snooze, the second ring a snooze length later to the second, Stop, silence,
# quit by SIGTERM, and the snoozed time in the preferences file.
#
# The program's clock is the real one moved back to 07:29:50, so the first
# ring comes ten seconds after the start and the snoozed one a minute later.
. "$(dirname "$0")/lib/harness.sh"
e2e_setup "$@"

e2e_begin 150
e2e_write_prefs 07:30 Siren 1
e2e_record_start
e2e_start_armed "2024-03-05 07:29:50" "2024-03-05 07:30:00"
alarm_ms=$(e2e_real_ms_of "2024-03-05 07:30:00")

ring1_ms=$(e2e_wait_ring "$alarm_ms" "the ring") || e2e_fail
dialog=$(e2e_find_window "$e2e_dialog_title")

# Snooze in the middle of a second, three seconds into the ring: the snoozed
# alarm keeps that second, so a check that ignored seconds would ring early.
e2e_sleep_until $((alarm_ms + 3500))
e2e_log "pressing Snooze (the dialog is at $(window_geometry "$dialog"))"
pressed_ms=$(e2e_now_ms)
e2e_dialog_snooze
snooze_ms=$(e2e_wait_no_window "$e2e_dialog_title" 3 "the ringing dialog after Snooze") || e2e_fail
e2e_log "the dialog closed at $(e2e_fake_text "$snooze_ms")"

# One minute after the second in which the program took the press: after
# the click was sent, before the dialog was seen gone (the same second unless
# the machine was slow).
first_ms=$(($(e2e_second_start "$pressed_ms") + 60000))
last_ms=$(($(e2e_second_start "$snooze_ms") + 60000))
e2e_log "waiting for the snoozed ring at $(e2e_fake_text "$first_ms")$( ((last_ms > first_ms)) && echo " to $(e2e_fake_text "$last_ms")")"
ring2_ms=$(e2e_wait_ring "$first_ms" "the snoozed ring" "$last_ms") || e2e_fail

e2e_sleep 1.5
e2e_log "pressing Return (Stop)"
stop_ms=$(e2e_now_ms)
xdotool key Return
e2e_wait_no_window "$e2e_dialog_title" 3 "the ringing dialog after Return" >/dev/null
e2e_log "the dialog closed"
e2e_sleep 2

e2e_terminate status
((status == 0)) || e2e_fail "the program ended with status $status after SIGTERM, not 0"
# Without a session bus there is no notification server: the rings print nothing either.
e2e_expect_quiet
e2e_record_stop record_end

# ---- The sound, as recorded.
e2e_silent "$(e2e_launch_ms)" $((ring1_ms - 1000)) || e2e_fail "there was sound before the ring"
e2e_expect_ring_sound "$ring1_ms" "the ring"
e2e_sounding $((pressed_ms - 1000)) "$pressed_ms" || e2e_fail "the ring had gone quiet before Snooze"

end1=$(e2e_sound_edge last "$pressed_ms" $((ring2_ms - 1000)))
e2e_log "the sound ended $((${end1:-$pressed_ms} - pressed_ms)) ms after the click on Snooze"
e2e_silent $((snooze_ms + 1000)) $((ring2_ms - 1000)) || e2e_fail "the sound went on after Snooze"

e2e_expect_ring_sound "$ring2_ms" "the snoozed ring"

end2=$(e2e_sound_edge last "$stop_ms" "$record_end")
e2e_log "the sound ended $((${end2:-$stop_ms} - stop_ms)) ms after Stop"
e2e_silent $((stop_ms + 1000)) "$record_end" || e2e_fail "the sound went on after Stop"

# ---- The snoozed time, written when the program quit.
# (The press's second and the minute after it hold the same hour and minute here.)
snoozed=$(date -d "@$(($(e2e_fake_ms "$first_ms") / 1000))" +%H:%M)
e2e_expect_prefs_line "Time: $snoozed"
e2e_expect_prefs_line "Snooze: 1"
e2e_log "the preferences file holds \"Time: $snoozed\""
