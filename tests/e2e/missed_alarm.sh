#!/usr/bin/env bash
# An alarm missed while the program could not run: armed, then stopped with
# SIGSTOP across the alarm time for longer than the five minutes in which a
# late ring still rings, then let go on with SIGCONT. The program rings
# nothing and tells the user: a notification where a notification server
# runs (dunst on a private session bus), otherwise a window of its own.
#
#   bash tests/e2e/missed_alarm.sh PROGRAM ARTIFACT_DIR notification|window
#
# The program's clock runs twenty times as fast, timers and the time since
# boot included, as they would over a real stop: the nine minutes from before the
# alarm to six minutes after it pass in 27 seconds.
. "$(dirname "$0")/lib/harness.sh"
e2e_setup "$@"

way=${3:?notification or window}
e2e_case=missed_alarm_$way
if [ "$way" = notification ]; then
    e2e_require dbus-daemon dbus-monitor dbus-send dunst dunstctl
    SESSION_BUS=1
fi

speed=20
e2e_begin 100
if [ "$way" = notification ]; then
    session_notifications || e2e_fail "the notification server did not start"
fi
e2e_write_prefs 07:30 Siren 5
e2e_record_start record_start
# Three minutes of the program's time (nine seconds) to dock and be switched on.
e2e_start_armed "2024-03-05 07:27:00" "2024-03-05 07:30:00" "$speed"
kill -STOP "$e2e_pid"
e2e_log "stopped the program at about $(e2e_fake_text "$(e2e_now_ms)")"
(($(e2e_now_ms) < $(e2e_real_ms_of "2024-03-05 07:30:00") - 500)) || {
    kill -CONT "$e2e_pid"
    e2e_fail "the program was stopped too late, after its alarm time (a slow start?)"
}
# Six minutes after the alarm time: one more than a late ring may be.
e2e_sleep_until "$(e2e_real_ms_of "2024-03-05 07:36:00")"
kill -CONT "$e2e_pid"
e2e_log "let the program go on at about $(e2e_fake_text "$(e2e_now_ms)")"

if [ "$way" = notification ]; then
    missed_requested() { session_notification_request | grep -qxF 'summary=Missed alarm 07:30'; }
    e2e_until 15 missed_requested || e2e_fail "no notification \"Missed alarm 07:30\" was asked for"
    request=$(session_notification_request)
    grep -qxF 'actions=' <<<"$request" && grep -qxF 'timeout=0' <<<"$request" ||
        e2e_fail "not a notification without buttons that stays: $(tr '\n' ' ' <<<"$request")"
    notification_shown() { (($("${session_run[@]}" dunstctl count displayed) >= 1)); }
    e2e_until 5 notification_shown || e2e_fail "dunst shows no notification"
    e2e_log "the notification \"Missed alarm 07:30\" is on the screen"
else
    e2e_wait_window '^Missed alarm$' 15 "the window \"Missed alarm\"" >/dev/null || e2e_fail
    e2e_log "the window \"Missed alarm\" is on the screen"
fi
# Nothing rings, now or over the next minute of the program's time.
e2e_sleep 3
[ -z "$(e2e_find_window "$e2e_dialog_title")" ] || e2e_fail "the missed alarm rang after all"

e2e_terminate status
((status == 0)) || e2e_fail "the program ended with status $status after SIGTERM, not 0"
e2e_expect_quiet
e2e_record_stop record_end
e2e_silent "$record_start" "$record_end" || e2e_fail "the program made a sound"
