#!/usr/bin/env bash
# A ring nobody answers: five minutes after it began the dialog goes away by
# itself and the sound stops. The program's clock runs twenty times as fast,
# timers included, so the five minutes pass in fifteen seconds.
. "$(dirname "$0")/lib/harness.sh"
e2e_setup "$@"

speed=20

e2e_begin 90
e2e_write_prefs 07:30 Siren 1
e2e_record_start
# Two minutes of the program's time (six seconds) to dock and be switched on.
e2e_start_armed "2024-03-05 07:28:00" "2024-03-05 07:30:00" "$speed"
alarm_ms=$(e2e_real_ms_of "2024-03-05 07:30:00")

ring_ms=$(e2e_wait_window "$e2e_dialog_title" $(((alarm_ms - $(e2e_now_ms)) / 1000 + 5)) "the ringing dialog") || e2e_fail
e2e_log "the dialog \"(Timer elapsed)\" appeared at about $(e2e_fake_text "$ring_ms")"

e2e_log "waiting for the ring to run out, five minutes of the program's time"
gone_ms=$(e2e_wait_no_window "$e2e_dialog_title" $((300 / speed + 10)) "the ringing dialog") || e2e_fail
ringing_s=$(awk -v ms=$(((gone_ms - ring_ms) * speed)) 'BEGIN { printf "%.1f", ms / 1000 }')
e2e_log "the dialog went away by itself at about $(e2e_fake_text "$gone_ms"), after $ringing_s s of the program's time"
# The time-out counts from the ringing tick; the polls see both ends a little late.
awk -v s="$ringing_s" 'BEGIN { exit !(s >= 295 && s <= 310) }' ||
    e2e_fail "the ring lasted $ringing_s s of the program's time, not 300"
e2e_sleep 2

e2e_running || e2e_fail "the program ended after the time-out"
e2e_terminate status
((status == 0)) || e2e_fail "the program ended with status $status after SIGTERM, not 0"
e2e_record_stop record_end

onset=$(e2e_sound_edge first $((ring_ms - 1000)) $((ring_ms + 5000)))
[ -n "$onset" ] || e2e_fail "the ring made no sound"
e2e_sounding $((gone_ms - 1500)) $((gone_ms - 500)) || e2e_fail "the sound had stopped before the time-out"
end=$(e2e_sound_edge last "$ring_ms" "$record_end")
e2e_log "the sound played from $((onset - ring_ms)) ms after the dialog appeared to $((end - gone_ms)) ms after it went away"
e2e_silent $((gone_ms + 1000)) "$record_end" || e2e_fail "the sound went on after the time-out"
