#!/usr/bin/env bash
# The real program against faults from outside, one row of the table per run,
# each in a private session of its own:
#
#   bash tests/e2e/faults.sh PROGRAM ARTIFACT_DIR ROW
#
# Each row checks what the user sees (message boxes, the ringing dialog and
# its "No sound output is available." line, the sound), the exit status, and
# that nothing stored was lost: the preferences file afterwards is the one
# written before, byte for byte, or that file written anew with the same
# settings.
#
# Rows: full_disk_at_quit full_disk_at_save_start full_disk_at_first_start
# read_only_file read_only_folder link_into_read_only_folder
# link_to_read_only_file fifo dev_zero
# big_file no_sink sink_removed no_server server_killed server_late
# server_hung server_restarted_late sink_muted sink_suspended unknown_sound
# relative_config_home broken_stderr frozen_instance display_lost
#
# Every row that rings checks that the dialog is on the screen within the
# alarm second (e2e_wait_ring), whatever the sound server does.
. "$(dirname "$0")/lib/harness.sh"
e2e_setup "$@"

row=${3:?which row}
e2e_case=faults_$row
e2e_require xclip setpriv unshare

title_dialog='^\(Timer elapsed\)$'
cannot_write="Unable to write preferences!"
damaged="Preferences file is incomplete or corrupted..."
read_error="Tockwell bug in the subroutine 'App.PrefsRead':"

# ---- The preferences file before and after.

# Keeps what the file holds now (through links) to compare with afterwards.
keep_prefs() { cp "$e2e_prefs" "$e2e_dir/original"; }

expect_unchanged() { # path: the file, byte for byte as kept
    cmp -s "$1" "$e2e_dir/original" || e2e_fail "the preferences file changed"
    e2e_log "the preferences file is unchanged, byte for byte"
}

# The file as the program writes it at quit: the kept settings, one more
# visit and the time of this write.
expect_rewritten() { # path
    [ "$(sed -n 4p "$1")" = "Visits: 6" ] || e2e_fail "the preferences file was not written anew"
    cmp -s <(sed 4,5d "$1") <(sed 4,5d "$e2e_dir/original") ||
        e2e_fail "the preferences file lost settings: $(diff <(sed 4,5d "$e2e_dir/original") <(sed 4,5d "$1"))"
    e2e_log "the preferences file was written anew with the same settings"
}

expect_status() { # expected actual
    (($2 == $1)) || e2e_fail "the program ended with status $2, not $1"
}

expect_no_strays() { # folder [name]: nothing in it but the preferences file (or `name`)
    local others
    others=$(ls -A "$1" | grep -vxF "${2:-Tockwell Prefs}")
    [ -z "$others" ] || e2e_fail "something was left in $1: $others"
}

# SIGTERM, then the fatal box of a write that could not be made; OK ends the program with 255.
quit_into_fatal_box() {
    e2e_log "sending SIGTERM"
    kill -TERM "$e2e_pid"
    e2e_expect_box 10 "$cannot_write"
    close_box_and_expect 255
}

close_box_and_expect() { # status
    local status
    e2e_log "pressing Return (OK)"
    xdotool key Return
    e2e_wait_exit 10 status
    e2e_log "the program ended with status $status"
    expect_status "$1" "$status"
}

# The highest resident memory of the program so far, in MB.
peak_mb() { awk '/^VmHWM:/ { printf "%d", $2 / 1024 }' "/proc/$e2e_pid/status"; }
expect_small() {
    local limit=100 mb
    # Instrumented builds carry their own shadow memory.
    # All of ldd's lines are read: grep -q would stop at the first match and
    # fail the pipeline (pipefail) when ldd is cut off mid-write.
    ldd "$e2e_program" | grep libasan >/dev/null && limit=150
    mb=$(peak_mb)
    e2e_log "the program's peak memory: $mb MB"
    ((mb < limit)) || e2e_fail "the program took $mb MB (not under $limit MB)"
}

# ---- A full disk: the preferences' folder on a small tmpfs, filled to the last
# page, in a mount namespace of the program's own. A process kept in that
# namespace lets the test look inside after the program has ended.
full_disk() {
    unshare -m true 2>/dev/null || e2e_skip "no private mount namespace here (unshare -m needs root)"
    e2e_wrapper=(unshare -m --propagation private sh -c '
        config=$1 original=$2 holder=$3
        shift 3
        mount -t tmpfs -o size=256k,mode=755 tockwell-full "$config" || exit 97
        mkdir -p "$config/tockwell"
        if [ -f "$original" ]; then cp "$original" "$config/tockwell/Tockwell Prefs" || exit 97; fi
        dd if=/dev/zero of="$config/filler" bs=4k 2>/dev/null
        sleep 120 </dev/null >/dev/null 2>&1 &
        echo $! >"$holder"
        exec "$@"' full-disk "$XDG_CONFIG_HOME" "$e2e_dir/original" "$e2e_dir/holder")
}

# Once the program runs: the holder of its namespace, to be ended with the session.
hold_namespace() {
    e2e_until 5 test -s "$e2e_dir/holder" || e2e_fail "the full disk was not set up"
    session_adopt "$(cat "$e2e_dir/holder")"
}

inside() { echo "/proc/$(cat "$e2e_dir/holder")/root$1"; }

# The program started on a full disk that holds its preferences file.
start_on_full_disk() {
    e2e_begin 60
    e2e_write_prefs 07:30 Siren 5
    keep_prefs
    full_disk
    e2e_start_program
    hold_namespace
    e2e_wait_docked
}

# The full disk holds the preferences file as it was, and nothing else.
expect_kept_on_full_disk() {
    expect_unchanged "$(inside "$e2e_prefs")"
    expect_no_strays "$(inside "$(dirname "$e2e_prefs")")"
}

# ---- Permissions that bind root too: the program starts without the
# capabilities that override them, and is seen to have lost them.
as_plain_user() {
    [ "$(id -u)" = 0 ] || return 0
    e2e_wrapper=(setpriv --inh-caps=-dac_override,-dac_read_search --bounding-set=-dac_override,-dac_read_search)
}

# Runs the program as a plain user from its start to a quit by SIGTERM, which succeeds.
run_as_plain_user() {
    local status
    as_plain_user
    e2e_start_program
    e2e_wait_docked
    expect_plain_user
    e2e_terminate status
    expect_status 0 "$status"
}

expect_plain_user() {
    local effective
    effective=$(awk '/^CapEff:/ { print $2 }' "/proc/$e2e_pid/status")
    (((0x$effective & 0x6) == 0)) || e2e_fail "the program can still override file permissions (CapEff $effective)"
    e2e_log "the program runs without overriding file permissions (CapEff $effective)"
}

# ---- Rings: the stored alarm at 07:30, the clock at 07:29:30 (a loaded
# machine takes seconds to dock and open the menu, and its prepared ring three
# more), switched on from the menu.
ring_from="2024-03-05 07:29:30"
ring() { # what
    e2e_start_armed "$ring_from" "2024-03-05 07:30:00"
    alarm_ms=$(e2e_real_ms_of "2024-03-05 07:30:00")
    ring_ms=$(e2e_wait_ring "$alarm_ms" "$1") || e2e_fail
    dialog=$(e2e_find_window "$e2e_dialog_title")
    note_rect=$(e2e_control_rect "$dialog" dialog LabelNoSound) || e2e_fail
}

# A ring heard at the null sink, with no note in its dialog.
ring_heard() {
    e2e_write_prefs 07:30 Siren 5
    keep_prefs
    e2e_record_start
    ring "the ring"
    expect_note hidden 1
    e2e_sleep 1.5
    e2e_record_stop
    e2e_expect_ring_sound "$ring_ms" "the ring"
}

# The dialog's line "No sound output is available." is drawn in red below the
# message: whether its label's strip holds red text.
note_shown() {
    local red x y w h lx ly lw lh
    read -r x y w h < <(window_geometry "$dialog")
    read -r lx ly lw lh <<<"$note_rect"
    red=$(import -window root -crop "${lw}x$lh+$((x + lx))+$((y + ly))" +repage txt:- 2>/dev/null |
        awk 'NR > 1 { sub(/.*srgb\(/, ""); sub(/\).*/, ""); split($0, c, ",")
                      if (c[1] > 140 && c[2] < 90 && c[3] < 90) n++ } END { print n + 0 }')
    ((red > 20))
}
note_hidden() { ! note_shown; }

expect_note() { # shown|hidden seconds [text]
    local note=${3:-No sound output is available.}
    if [ "$1" = shown ]; then
        e2e_until "$2" note_shown || e2e_fail "the dialog does not say \"$note\""
        e2e_log "the dialog says \"$note\""
    else
        e2e_until "$2" note_hidden || e2e_fail "the dialog says \"$note\" while sound plays"
    fi
}

stop_and_quit() {
    local status
    e2e_log "pressing Return (Stop)"
    xdotool key Return
    e2e_wait_no_window "$title_dialog" 3 "the ringing dialog after Return" >/dev/null
    e2e_terminate status
    expect_status 0 "$status"
}

lines_saying() { grep -c -- "$1" "$e2e_dir/stderr.txt"; }

# ---- The sound server of the session, started and killed in the middle of a ring.

# No sound card either, whatever the machine has: ALSA with an empty
# configuration, so that "no server" means no sound at all.
no_card() {
    : >"$e2e_dir/asound.conf"
    export ALSA_CONFIG_PATH=$e2e_dir/asound.conf
}

sound_server_start() {
    e2e_log "starting the sound server"
    session_sound_start || e2e_fail "the sound server did not start"
}

sound_server_kill() {
    local pid
    pid=$(cat "$XDG_RUNTIME_DIR/pulse/pid" 2>/dev/null)
    [ -n "$pid" ] || e2e_fail "the sound server's process is not known"
    e2e_log "killing the sound server (SIGKILL)"
    kill -KILL "$pid"
    server_gone() { ! pactl info; }
    e2e_until 5 server_gone || e2e_fail "the sound server did not go away"
}

# The sound is back: the note went away and the null sink hears it.
expect_sound_back() { # seconds
    local record_end
    expect_note hidden "$1"
    e2e_record_start
    e2e_sleep 1
    e2e_record_stop record_end
    e2e_sounding $((record_end - 800)) "$record_end" || e2e_fail "the note went away, but nothing sounds"
    e2e_log "the ring sounds again"
}

# One line each about the output lost and back; then Stop, and the file kept.
expect_lost_and_back() {
    (($(lines_saying "No sound output") == 1)) || e2e_fail "not one line about the lost output"
    (($(lines_saying "Sound output is back") == 1)) || e2e_fail "not one line about the output coming back"
    stop_and_quit
    expect_rewritten "$e2e_prefs"
}

# A session without a sound server (nor a card), and a ring that says so.
ring_without_server() { # what
    SESSION_SOUND=0
    e2e_begin 90
    no_card
    e2e_write_prefs 07:30 Siren 5
    keep_prefs
    ring "$1"
    expect_note shown 2
}

# A server that takes connections and never answers: a socket that listens
# where the server's would, and nobody reads it.
hung_server_start() {
    local socket=$XDG_RUNTIME_DIR/pulse/native
    mkdir -p "$XDG_RUNTIME_DIR/pulse"
    if [ -n "${session_run[*]}" ]; then chown "$SESSION_USER:" "$XDG_RUNTIME_DIR/pulse"; fi
    # The system's own interpreter: a version manager's shim can take seconds to start.
    local python=/usr/bin/python3
    [ -x "$python" ] || python=python3
    session_spawn hung-server "$python" -c '
import socket, sys, time
listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
listener.bind(sys.argv[1])
listener.listen(64)
while True:
    time.sleep(60)' "$socket"
    export PULSE_SERVER=unix:$socket
    e2e_until 10 test -S "$socket" || e2e_fail "the hung server's socket did not appear"
    e2e_log "a sound server that never answers listens at $socket"
}

# The ring on a sink muted (or suspended) beforehand: it shows on time, its
# dialog says it is not heard, and says nothing more once it is.
ring_on_silent_sink() { # how: muted|suspended
    e2e_begin 90
    e2e_write_prefs 07:30 Siren 5
    keep_prefs
    if [ "$1" = muted ]; then
        pactl set-sink-mute nullsink 1 || e2e_fail "the sink could not be muted"
    else
        pactl suspend-sink nullsink 1 || e2e_fail "the sink could not be suspended"
    fi
    e2e_log "the sink is $1"
    ring "the ring on a $1 sink"
    expect_note shown 3 "The sound output is $1."
    (($(lines_saying "Sound output is $1") == 1)) || e2e_fail "not one line about the $1 output"
    if [ "$1" = muted ]; then
        pactl set-sink-mute nullsink 0 || e2e_fail "the sink could not be unmuted"
    else
        pactl suspend-sink nullsink 0 || e2e_fail "the sink could not be resumed"
    fi
    e2e_log "the sink is no longer $1"
    expect_note hidden 3 "The sound output is $1."
    expect_sound_back 3
    (($(lines_saying "Sound output is back") == 1)) || e2e_fail "not one line about the output heard again"
    stop_and_quit
    expect_rewritten "$e2e_prefs"
}

# ---- The rows.

case $row in
full_disk_at_quit)
    start_on_full_disk
    quit_into_fatal_box
    expect_kept_on_full_disk
    ;;
full_disk_at_save_start)
    start_on_full_disk
    e2e_log "picking \"Change alarm time...\" from the tray menu"
    e2e_menu Down Return
    e2e_wait_window '^Alarmclock ©' 5 "the settings window" >/dev/null
    e2e_log "pressing Return (Start)"
    xdotool key Return
    e2e_expect_box 10 "$cannot_write"
    close_box_and_expect 255
    expect_kept_on_full_disk
    ;;
full_disk_at_first_start)
    e2e_begin 60
    full_disk
    e2e_start_program
    hold_namespace
    e2e_expect_box 15 "$cannot_write"
    close_box_and_expect 255
    folder=$(inside "$(dirname "$e2e_prefs")")
    [ -z "$(ls -A "$folder")" ] || e2e_fail "the full disk holds a file after all: $(ls -A "$folder")"
    e2e_log "no file, not even an empty one, was left"
    ;;
read_only_file)
    e2e_begin 60
    e2e_write_prefs 07:30 Siren 5
    keep_prefs
    chmod 444 "$e2e_prefs"
    run_as_plain_user
    expect_rewritten "$e2e_prefs"
    [ "$(stat -c %a "$e2e_prefs")" = 444 ] || e2e_fail "the file lost its permissions: $(stat -c %a "$e2e_prefs")"
    expect_no_strays "$(dirname "$e2e_prefs")"
    ;;
read_only_folder)
    e2e_begin 60
    e2e_write_prefs 07:30 Siren 5
    keep_prefs
    chmod 555 "$(dirname "$e2e_prefs")"
    run_as_plain_user
    expect_rewritten "$e2e_prefs"
    expect_no_strays "$(dirname "$e2e_prefs")"
    ;;
link_into_read_only_folder)
    e2e_begin 60
    e2e_write_prefs 07:30 Siren 5
    keep_prefs
    kept=$SESSION_DIR/kept
    mkdir "$kept"
    mv "$e2e_prefs" "$kept/prefs"
    ln -s "$kept/prefs" "$e2e_prefs"
    chmod 555 "$kept"
    run_as_plain_user
    [ -L "$e2e_prefs" ] || e2e_fail "the link was replaced"
    expect_rewritten "$kept/prefs"
    expect_no_strays "$kept" prefs
    ;;
link_to_read_only_file)
    # As dotfile managers leave it: a link to a read-only file in a read-only
    # folder. Start writes the file and arms the alarm, the ring comes, and
    # quitting writes again; the link has become the file.
    e2e_begin 90
    e2e_write_prefs 07:30 Siren 5
    keep_prefs
    kept=$SESSION_DIR/kept
    mkdir "$kept"
    mv "$e2e_prefs" "$kept/prefs"
    ln -s "$kept/prefs" "$e2e_prefs"
    chmod 444 "$kept/prefs"
    chmod 555 "$kept"
    as_plain_user
    e2e_start_program "2024-03-05 07:29:40"
    e2e_wait_docked
    expect_plain_user
    e2e_log "picking \"Change alarm time...\" from the tray menu"
    e2e_menu Down Return
    e2e_wait_window '^Alarmclock ©' 5 "the settings window" >/dev/null
    e2e_log "pressing Return (Start)"
    xdotool key Return
    alarm_ms=$(e2e_real_ms_of "2024-03-05 07:30:00")
    (($(e2e_now_ms) < alarm_ms - 1000)) || e2e_fail "Start was pressed too late to see the ring (a slow start?)"
    link_replaced() { [ -f "$e2e_prefs" ] && [ ! -L "$e2e_prefs" ]; }
    e2e_until 5 link_replaced || e2e_fail "Start did not replace the link by the file"
    e2e_log "Start replaced the link by a regular file"
    e2e_wait_ring "$alarm_ms" "the ring armed by Start" >/dev/null || e2e_fail
    stop_and_quit
    link_replaced || e2e_fail "the preferences file is not a regular file"
    # The window opened once, so its place is stored now too.
    [ "$(sed -n 4p "$e2e_prefs")" = "Visits: 6" ] || e2e_fail "the preferences file was not written anew"
    cmp -s <(sed 4,6d "$e2e_prefs") <(sed 4,6d "$e2e_dir/original") ||
        e2e_fail "the preferences file lost settings: $(diff <(sed 4,6d "$e2e_dir/original") <(sed 4,6d "$e2e_prefs"))"
    e2e_log "the preferences file was written anew with the same settings"
    expect_unchanged "$kept/prefs"
    expect_no_strays "$(dirname "$e2e_prefs")"
    ;;
fifo | dev_zero)
    e2e_begin 60
    mkdir -p "$(dirname "$e2e_prefs")"
    if [ "$row" = fifo ]; then mkfifo "$e2e_prefs"; else ln -s /dev/zero "$e2e_prefs"; fi
    e2e_start_program
    # The open of a pipe without a writer blocked the start for good.
    e2e_expect_box 10 "$read_error"
    expect_small
    [ -z "$(e2e_icon)" ] || e2e_fail "the icon docked although start-up failed"
    close_box_and_expect 255
    if [ "$row" = fifo ]; then
        [ -p "$e2e_prefs" ] || e2e_fail "the pipe was replaced"
    else
        [ "$(readlink "$e2e_prefs")" = /dev/zero ] || e2e_fail "the link was replaced"
    fi
    expect_no_strays "$(dirname "$e2e_prefs")"
    e2e_log "nothing was written"
    ;;
big_file)
    e2e_begin 60
    mkdir -p "$(dirname "$e2e_prefs")"
    truncate -s 100M "$e2e_prefs"
    e2e_start_program
    e2e_expect_box 10 "$damaged"
    expect_small
    e2e_log "pressing Return (OK)"
    xdotool key Return
    e2e_wait_docked
    e2e_terminate status
    expect_status 0 "$status"
    (($(stat -c %s "$e2e_prefs") < 200)) && [ "$(tail -n 1 "$e2e_prefs")" = "/*" ] ||
        e2e_fail "the damaged file was not replaced by a complete one"
    e2e_log "the damaged file was replaced by a complete one"
    ;;
no_sink)
    SESSION_SINK=0
    e2e_begin 90
    e2e_write_prefs 07:30 Siren 5
    keep_prefs
    ring "the ring on a server without any output"
    expect_note shown 2
    e2e_sleep 4 # two retries
    e2e_running || e2e_fail "the program ended during the ring"
    expect_note shown 1
    (($(lines_saying "No sound output") == 1)) || e2e_fail "not one line about the missing output"
    stop_and_quit
    expect_rewritten "$e2e_prefs"
    ;;
sink_removed)
    e2e_begin 90
    ring_heard
    # Another sink that comes, is made the default and goes: the changes the
    # server announces mid-ring (SDL 2.26's own PulseAudio driver crashed on them).
    e2e_log "adding a second sink, making it the default, removing it"
    other=$(pactl load-module module-null-sink sink_name=other) || e2e_fail "a second sink could not be loaded"
    pactl set-default-sink other || e2e_fail "the second sink could not be made the default"
    pactl unload-module "$other" || e2e_fail "the second sink could not be unloaded"
    e2e_sleep 1.5
    e2e_running || e2e_fail "the program ended when the sinks changed"
    expect_note hidden 1
    e2e_log "unloading the only sink"
    pactl unload-module module-null-sink || e2e_fail "the sink could not be unloaded"
    expect_note shown 4
    e2e_sleep 3 # two retries against a server without a sink
    e2e_running || e2e_fail "the program ended when the sink went away"
    e2e_log "loading a sink again"
    pactl load-module module-null-sink sink_name=nullsink >/dev/null || e2e_fail "the sink could not be loaded"
    expect_note hidden 4
    e2e_log "the note went away: the sound plays again"
    expect_lost_and_back
    ;;
no_server)
    ring_without_server "the ring without a sound server"
    e2e_sleep 4 # two retries
    expect_note shown 1
    (($(lines_saying "No sound output") == 1)) || e2e_fail "not one line about the missing output"
    (($(lines_saying "ALSA lib") == 0)) || e2e_fail "ALSA wrote to the error output"
    stop_and_quit
    expect_rewritten "$e2e_prefs"
    ;;
server_killed)
    e2e_begin 90
    no_card
    ring_heard
    sound_server_kill
    expect_note shown 4
    e2e_sleep 3 # two retries without a server
    e2e_running || e2e_fail "the program ended when the sound server died"
    sound_server_start
    expect_sound_back 4
    expect_lost_and_back
    ;;
server_late)
    ring_without_server "the ring before any sound server"
    e2e_sleep 2
    sound_server_start
    expect_sound_back 4
    (($(lines_saying "Sound output is back") == 1)) || e2e_fail "not one line about the output coming"
    stop_and_quit
    expect_rewritten "$e2e_prefs"
    ;;
server_hung)
    SESSION_SOUND=0
    e2e_begin 90
    no_card
    hung_server_start
    e2e_write_prefs 07:30 Siren 5
    keep_prefs
    # The dialog came a second late while the ring waited for the server.
    ring "the ring with a sound server that never answers"
    expect_note shown 3
    e2e_sleep 4 # retries against the same server
    e2e_running || e2e_fail "the program ended during the ring"
    expect_note shown 1
    (($(lines_saying "No sound output: the sound server did not answer") == 1)) ||
        e2e_fail "not one line about the server that does not answer"
    stop_and_quit
    expect_rewritten "$e2e_prefs"
    ;;
server_restarted_late)
    # The server dies 1.5 s before the alarm and is back 0.8 s before it:
    # the ring prepared ahead died with it and must be replaced before the
    # alarm second, so that the sound starts on it. (The recording cannot
    # show when: a null sink that has just started renders its first two
    # seconds in one block, whatever plays.)
    e2e_begin 90
    no_card
    e2e_write_prefs 07:30 Siren 5
    keep_prefs
    e2e_start_armed "$ring_from" "2024-03-05 07:30:00"
    alarm_ms=$(e2e_real_ms_of "2024-03-05 07:30:00")
    (($(e2e_now_ms) < alarm_ms - 2000)) || e2e_fail "switched on too late to kill the server in time"
    e2e_sleep_until $((alarm_ms - 1500))
    sound_server_kill
    e2e_sleep_until $((alarm_ms - 1100))
    sound_server_start
    back_ms=$(e2e_now_ms)
    e2e_log "the sound server answers again $((alarm_ms - back_ms)) ms before the alarm"
    ((back_ms < alarm_ms - 400)) || e2e_skip "the sound server took too long to come back on this machine"
    e2e_record_begin
    # The program's stream on the new server before the alarm second: the replaced preparation.
    program_stream() { pactl list short sink-inputs | awk 'NR == 1 { print $1 }'; }
    prepared=
    while [ -z "$prepared" ] && (($(e2e_now_ms) < alarm_ms - 100)); do
        prepared=$(program_stream)
        sleep 0.02
    done
    [ -n "$prepared" ] || e2e_fail "no stream was prepared on the restarted server before the alarm second"
    e2e_log "a stream (sink input $prepared) waits on the restarted server before the alarm second"
    ring_ms=$(e2e_wait_ring "$alarm_ms" "the ring after the server restarted") || e2e_fail
    stream_playing() { pactl list sink-inputs | awk -v id="Sink Input #$1" '$0 == id { mine = 1 } mine && /Corked:/ { print $2; exit }' | grep -qx no; }
    e2e_until 2 stream_playing "$prepared" || e2e_fail "the ring did not start the stream prepared for it"
    e2e_log "the ring plays through the stream prepared for it"
    e2e_record_place
    e2e_sleep 1.5
    e2e_record_stop
    onset=$(e2e_sound_edge first $((ring_ms - 1000)) $((ring_ms + 3000)))
    [ -n "$onset" ] || e2e_fail "the ring made no sound"
    e2e_log "the sound reached the recording $((onset - alarm_ms)) ms after the alarm second began"
    stop_and_quit
    expect_rewritten "$e2e_prefs"
    ;;
sink_muted)
    ring_on_silent_sink muted
    ;;
sink_suspended)
    ring_on_silent_sink suspended
    ;;
unknown_sound)
    e2e_begin 90
    # A trailing blank, as an edit by hand leaves it.
    e2e_write_prefs 07:30 "Siren " 5
    keep_prefs
    e2e_record_start
    ring "the ring with the sound \"Siren \""
    expect_note hidden 1
    e2e_sleep 3
    stop_and_quit
    e2e_record_stop
    e2e_expect_ring_sound "$ring_ms" "the ring"
    onset=$(e2e_sound_edge first $((ring_ms - 1000)) $((ring_ms + 5000)))
    # The alert sounds once, for a fifth of a second; the siren would go on.
    e2e_silent $((onset + 1000)) $((onset + 2500)) || e2e_fail "the ring played more than the alert sound"
    e2e_log "the alert sounded once"
    expect_rewritten "$e2e_prefs"
    ;;
broken_stderr)
    # The error output a pipe whose reader has gone, as after the launcher
    # that started the program closed its end; the ring then writes its lines
    # about the missing sound server and the unknown sound name.
    SESSION_SOUND=0
    e2e_begin 90
    no_card
    e2e_write_prefs 07:30 "Siren " 5
    keep_prefs
    mkfifo "$e2e_dir/stderr.pipe"
    sleep 600 <"$e2e_dir/stderr.pipe" &
    reader=$!
    session_adopt "$reader"
    e2e_wrapper=(sh -c 'exec 2>"$0"; exec "$@"' "$e2e_dir/stderr.pipe")
    e2e_start_armed "2024-03-05 07:29:45" "2024-03-05 07:30:00"
    kill "$reader"
    wait "$reader" 2>/dev/null
    e2e_log "the reader of the program's error output is gone"
    if ! ring_ms=$(e2e_wait_ring "$(e2e_real_ms_of "2024-03-05 07:30:00")" "the ring"); then
        e2e_running || {
            wait "$e2e_pid"
            e2e_fail "the program ended at the ring with status $? (141: SIGPIPE)"
        }
        e2e_fail
    fi
    e2e_sleep 3 # two retries of the sound output, each a line nobody reads
    e2e_running || e2e_fail "the program ended during the ring"
    stop_and_quit
    expect_rewritten "$e2e_prefs"
    ;;
frozen_instance)
    # The session's claim held by an instance that cannot answer: a later
    # start runs all the same and says so, rather than ending without an icon.
    e2e_require dbus-daemon
    export SESSION_BUS=1
    e2e_begin 90
    e2e_start_program
    e2e_wait_docked
    first=$e2e_pid
    e2e_log "stopping the program (SIGSTOP) and starting it once more"
    kill -STOP "$first"
    started=$(e2e_now_ms)
    "$e2e_program" >"$e2e_dir/second.out" 2>"$e2e_dir/second.err" &
    second=$!
    session_adopt "$second"
    two_icons() { [ "$(e2e_icon_count)" = 2 ]; }
    e2e_until 20 two_icons || e2e_fail "the second start docked no icon: $(cat "$e2e_dir/second.err")"
    e2e_log "the second start docked its icon after $(($(e2e_now_ms) - started)) ms"
    [ "$(wc -l <"$e2e_dir/second.err")" = 1 ] && grep -q "does not answer" "$e2e_dir/second.err" ||
        e2e_fail "the second start did not say why in one line: $(cat "$e2e_dir/second.err")"
    e2e_log "it said: $(cat "$e2e_dir/second.err")"
    kill -TERM "$second"
    wait "$second"
    status=$?
    ((status == 0)) || e2e_fail "the second program ended with status $status"
    kill -CONT "$first"
    e2e_terminate status
    expect_status 0 "$status"
    ;;
display_lost)
    # The X server goes away under the program, as when a session ends
    # without asking it to quit: Qt ends the process with status 1, and what
    # the user set is written first.
    e2e_begin 60
    e2e_write_prefs 07:30 Siren 5
    keep_prefs
    e2e_start_program
    e2e_wait_docked
    for pid in "${session_pids[@]}"; do
        [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = Xvfb ] && xserver=$pid
    done
    [ -n "${xserver:-}" ] || e2e_fail "the X server's process is not known"
    e2e_log "killing the X server (SIGKILL)"
    kill -KILL "$xserver"
    e2e_wait_exit 10 status
    e2e_log "the program ended with status $status"
    expect_status 1 "$status"
    expect_rewritten "$e2e_prefs"
    ;;
relative_config_home)
    e2e_begin 60
    export XDG_CONFIG_HOME=relative-config
    e2e_program=$(realpath "$e2e_program")
    cd "$SESSION_DIR" || e2e_fail "no session folder"
    e2e_start_program
    e2e_wait_docked
    e2e_terminate status
    expect_status 0 "$status"
    [ ! -e "$SESSION_DIR/relative-config" ] || e2e_fail "the relative XDG_CONFIG_HOME was used"
    [ "$(tail -n 1 "$HOME/.config/tockwell/Tockwell Prefs")" = "/*" ] ||
        e2e_fail "no preferences file in ~/.config/tockwell"
    e2e_log "the preferences went to ~/.config/tockwell"
    ;;
*)
    echo "FAIL: no row $row"
    exit 1
    ;;
esac
