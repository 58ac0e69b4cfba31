#!/usr/bin/env bash
# One alarm clock per session: a second start hands over to the running one,
# which brings up its settings window, and ends at once with status 0; the
# tray keeps one icon, and one alarm rings. After the first is killed with
# SIGKILL, the next start runs. Once through the session bus, once through the
# lock file and named pipe used where there is no bus:
#
#   bash tests/e2e/single_instance.sh PROGRAM ARTIFACT_DIR bus|lock
. "$(dirname "$0")/lib/harness.sh"
e2e_setup "$@"

way=${3:?bus or lock}
e2e_case=single_instance_$way
[ "$way" = bus ] && { e2e_require dbus-daemon; export SESSION_BUS=1; }

title_settings='^Alarmclock ©'

# Starts the program once more beside the running one; sets second_status and second_ms.
start_second() {
    local started=$(e2e_now_ms)
    timeout 10 "$e2e_program" >"$e2e_dir/second.out" 2>"$e2e_dir/second.err"
    second_status=$?
    second_ms=$(($(e2e_now_ms) - started))
    e2e_log "the second start ended with status $second_status after $second_ms ms"
}

e2e_begin 90
if [ "$way" = bus ]; then
    [[ $DBUS_SESSION_BUS_ADDRESS == unix:* ]] || e2e_fail "the session has no bus of its own"
else
    [ "$DBUS_SESSION_BUS_ADDRESS" = disabled: ] || e2e_fail "the session has a bus"
fi
e2e_write_prefs 07:30 Siren 5
e2e_record_start
e2e_start_program "2024-03-05 07:29:40"
alarm_ms=$(e2e_real_ms_of "2024-03-05 07:30:00")
e2e_wait_docked
e2e_switch_on

start_second
((second_status == 0)) || e2e_fail "the second start ended with status $second_status: $(cat "$e2e_dir/second.err")"
((second_ms < 3000)) || e2e_fail "the second start took $second_ms ms to hand over"
e2e_wait_window "$title_settings" 5 "the running program's settings window" >/dev/null
e2e_log "the running program brought up its settings window"
[ "$(e2e_icon_count)" = 1 ] || e2e_fail "the tray holds $(e2e_icon_count) icons of the program"
e2e_running || e2e_fail "the running program ended"

# The settings window stays open beside the ring; one ring, one sound stream.
e2e_wait_ring "$alarm_ms" "the alarm" >/dev/null
streams=$(pactl list short sink-inputs | wc -l)
((streams == 1)) || e2e_fail "$streams sound streams play, not one"
e2e_log "one ring, one sound stream"

e2e_log "killing the program with SIGKILL"
e2e_kill
# A killed program leaves its lock file behind (the bus frees the name itself).
[ "$way" = lock ] && { ls "$XDG_RUNTIME_DIR"/tockwell-*.lock >/dev/null 2>&1 || e2e_fail "no lock file was left to test"; }

e2e_start_program
e2e_wait_docked
e2e_log "after the kill, the next start runs"
e2e_terminate status
((status == 0)) || e2e_fail "the program ended with status $status"
e2e_log "PASS"
