# Shared by the end-to-end tests of the real program. Sourced by each case,
# which ctest runs as
#
#   bash tests/e2e/CASE.sh PROGRAM ARTIFACT_DIR
#
# Each case runs the program on a private desktop (scripts/desktop-session.sh),
# under a faked clock where it needs one, drives it with xdotool as a user
# would, and records the null sink the program plays into. Everything it
# starts ends with the script, whatever happens; on a failure it leaves a
# screenshot in ARTIFACT_DIR and prints the program's error output.

set -uo pipefail

e2e_program=${1:?the path of the program}
e2e_artifacts=${2:-$PWD}
e2e_case=$(basename "$0" .sh)
e2e_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
e2e_dir= # the case's own files, from e2e_begin on
e2e_pid=
e2e_parec_pid=
e2e_watchdog_pid=
e2e_nap_pid=
e2e_recording=
e2e_record_t0=

# ---- Time, in milliseconds of the wall clock; no process started for it.
e2e_now_ms() {
    local t=${EPOCHREALTIME//[!0-9]/}
    echo $((t / 1000))
}
e2e_started_ms=$(e2e_now_ms)

e2e_log() {
    local ms=$(($(e2e_now_ms) - e2e_started_ms))
    printf '[%3d.%03d] %s\n' $((ms / 1000)) $((ms % 1000)) "$*"
}

# A missing tool is not a failure of the program: ctest reports the case as skipped.
e2e_skip() {
    echo "SKIP: $*"
    exit 77
}

e2e_require() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || e2e_skip "$tool is not installed"
    done
}

# In sanitizer builds, the leak checker lists the suppressions it used at exit;
# that is no output of the program's.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"

e2e_require Xvfb trayer xdotool xwininfo xdpyinfo xprop import pulseaudio parec pactl sox soxi
[ -x "$e2e_program" ] || {
    echo "FAIL: no program at $e2e_program"
    exit 1
}

e2e_libfaketime() {
    local lib
    for lib in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
        [ -f "$lib" ] && {
            echo "$lib"
            return 0
        }
    done
    return 1
}

# ---- Failure: what the screen and the program showed, then out.
e2e_fail() {
    e2e_log "FAIL: $*"
    [ -f "$e2e_dir/out-of-time" ] && e2e_log "(the case ran out of its $e2e_limit_s s and the program was killed)"
    mkdir -p "$e2e_artifacts"
    local shot=$e2e_artifacts/$e2e_case.png
    if [ -n "${SESSION_DIR:-}" ] && session_screenshot "$shot" 2>/dev/null; then
        echo "Screenshot: $shot"
        echo "Windows on the screen:"
        if [ "$SESSION_HOST" = sway ]; then
            "${session_run[@]}" swaymsg -t get_tree 2>/dev/null |
                jq -r '.. | objects | select(.pid?) | "  \(.app_id) \"\(.name)\" \(.rect.width)x\(.rect.height)+\(.rect.x)+\(.rect.y)"'
        else
            xwininfo -root -tree 2>/dev/null | grep -E '^ +0x' | grep -v 'has no name' | sed 's/^/  /'
        fi
    fi
    if [ -s "$e2e_dir/stderr.txt" ]; then
        echo "The program's error output:"
        sed 's/^/  /' "$e2e_dir/stderr.txt"
    else
        echo "The program wrote nothing to its error output."
    fi
    if [ -n "${e2e_prefs:-}" ] && [ -f "$e2e_prefs" ]; then
        echo "The preferences file:"
        sed 's/\r/\\r/; s/^/  /' "$e2e_prefs"
    fi
    exit 1
}

# ---- Cleanup, on every way out.
e2e_cleanup() {
    local status=$?
    trap - EXIT TERM INT HUP
    if [ -f "$e2e_dir/out-of-time" ] && ((status == 0)); then
        e2e_log "FAIL: the case ran out of its $e2e_limit_s s"
        status=1
    fi
    if [ -n "$e2e_pid" ]; then
        kill -KILL "$e2e_pid" 2>/dev/null
        wait "$e2e_pid" 2>/dev/null
        e2e_forget_faketime "$e2e_pid"
    fi
    if [ -n "$e2e_parec_pid" ]; then
        kill "$e2e_parec_pid" 2>/dev/null
        wait "$e2e_parec_pid" 2>/dev/null
    fi
    [ -n "$e2e_nap_pid" ] && kill "$e2e_nap_pid" 2>/dev/null
    if [ -n "$e2e_watchdog_pid" ]; then
        kill "$e2e_watchdog_pid" 2>/dev/null
        wait "$e2e_watchdog_pid" 2>/dev/null
    fi
    declare -F session_stop >/dev/null && session_stop
    [ -n "$e2e_dir" ] && rm -rf "$e2e_dir"
    e2e_log "finished with status $status"
    exit "$status"
}

# Ends the case on its own well before ctest's time-out would kill it
# outright: at the limit the watchdog kills the program, so whatever the case
# waits for fails and the usual cleanup runs. (A signal to the script itself
# would run the cleanup from a trap inside a wait, where bash can hang.)
e2e_deadline() { # seconds
    local seconds=$1
    # Away from ctest's output pipe, and taking its sleep along when stopped:
    # ctest waits for whatever holds the pipe.
    (
        trap 'kill "$nap" 2>/dev/null; exit 0' TERM
        sleep "$seconds" &
        nap=$!
        wait "$nap" || exit 0
        : >"$e2e_dir/out-of-time"
        for pid in "$e2e_dir/program.pid" "$e2e_dir/nap.pid"; do
            [ -f "$pid" ] && kill -KILL "$(cat "$pid")"
        done
    ) >/dev/null 2>&1 &
    e2e_watchdog_pid=$!
    e2e_limit_s=$seconds
}

e2e_begin() { # seconds: the case's own time limit
    . "$e2e_root/scripts/desktop-session.sh"
    e2e_dir=$(mktemp -d "/tmp/tockwell-e2e-$e2e_case.XXXXXX")
    trap e2e_cleanup EXIT
    trap 'exit 143' TERM INT HUP
    e2e_deadline "$1"
    e2e_log "starting the desktop session"
    session_start
    local started=$?
    # session_start set its own exit handler; ours ends the program first, then the session.
    trap e2e_cleanup EXIT
    ((started == 0)) || e2e_fail "the desktop session did not start"
    e2e_prefs=$XDG_CONFIG_HOME/tockwell/Tockwell\ Prefs
    e2e_shot=$e2e_dir/screen.png
    e2e_log "display ${DISPLAY:-$WAYLAND_DISPLAY}, preferences in $XDG_CONFIG_HOME/tockwell"
}

# Sleeps where the watchdog can cut the sleep short.
e2e_sleep() { # seconds
    sleep "$1" &
    e2e_nap_pid=$!
    echo "$e2e_nap_pid" >"$e2e_dir/nap.pid"
    wait "$e2e_nap_pid"
    e2e_nap_pid=
}

e2e_sleep_until() { # real_ms
    local ms=$(($1 - $(e2e_now_ms)))
    ((ms > 0)) && e2e_sleep "$((ms / 1000)).$(printf '%03d' $((ms % 1000)))"
    return 0
}

# Polls every 20 ms until the command succeeds; false after `seconds`.
e2e_until() {
    local deadline=$(($(e2e_now_ms) + $1 * 1000))
    shift
    until "$@" >/dev/null 2>&1; do
        (($(e2e_now_ms) < deadline)) || return 1
        sleep 0.02
    done
}

# ---- The preferences file, written as the program writes it.
e2e_write_prefs() { session_write_prefs "$@"; } # time sound snooze

e2e_expect_prefs_line() { # line
    grep -qxF -- "$1" "$e2e_prefs" 2>/dev/null || e2e_fail "the preferences file has no line \"$1\""
    [ "$(tail -n 1 "$e2e_prefs")" = "/*" ] || e2e_fail "the preferences file does not end with its end marker"
}

# ---- The program.

# A command the program is started through, when a case needs one (a private
# mount namespace, dropped capabilities); it must end by running the program
# given as its last argument, in the same process (exec).
e2e_wrapper=()

# Starts the program, with its wall clock reading `fake` ("YYYY-MM-DD
# hh:mm:ss", local time) now, or on the real clock without one. At speed 1
# the clock is the real one moved by a whole number of seconds, so every later
# moment is known to the millisecond: fake = real + e2e_offset_ms. Faster
# clocks also speed up the program's timers and start when the library is
# loaded, a few milliseconds after the launch.
e2e_start_program() { # [fake [speed]]
    local fake=${1:-} speed=${2:-1} now_ms
    # A session of another user (sway) may not reach into the build folder.
    if [ -n "${session_run[*]}" ] && ! "${session_run[@]}" test -x "$e2e_program"; then
        cp "$e2e_program" "$SESSION_DIR/tockwell"
        e2e_program=$SESSION_DIR/tockwell
    fi
    now_ms=$(e2e_now_ms)
    e2e_launch_ms=$now_ms
    e2e_speed=$speed
    e2e_offset_ms=0
    if [ -z "$fake" ]; then
        e2e_log "starting $e2e_program"
        "${session_run[@]}" "${e2e_wrapper[@]}" "$e2e_program" >"$e2e_dir/stdout.txt" 2>"$e2e_dir/stderr.txt" &
    else
        local lib preload asan fake_s
        lib=$(e2e_libfaketime) || e2e_skip "libfaketime is not installed"
        preload=$lib
        # A sanitizer runtime must come first among the preloaded libraries.
        asan=$(ldd "$e2e_program" 2>/dev/null | awk '/libasan\.so/ { print $3; exit }')
        [ -n "$asan" ] && preload=$asan:$lib
        fake_s=$(date -d "$fake" +%s) || e2e_fail "cannot read the time $fake"
        if [ "$speed" = 1 ]; then
            local offset=$((fake_s - now_ms / 1000))
            e2e_offset_ms=$((offset * 1000))
            e2e_log "starting $e2e_program, its clock at $(date -d "@$(((now_ms + e2e_offset_ms) / 1000))" '+%F %T')"
            local clock=(FAKETIME="$(printf '%+d' "$offset")")
            if [ "${e2e_clock_jumps:-0}" = 1 ]; then
                # Read from a file, again every second or two, so that e2e_jump_clock can move it.
                e2e_clock_file=$SESSION_DIR/faketime
                printf '%+d\n' "$offset" >"$e2e_clock_file"
                chmod 644 "$e2e_clock_file"
                clock=(FAKETIME_TIMESTAMP_FILE="$e2e_clock_file" FAKETIME_CACHE_DURATION=1)
            fi
            "${session_run[@]}" env LD_PRELOAD="$preload" "${clock[@]}" \
                FAKETIME_DONT_FAKE_MONOTONIC=1 "${e2e_wrapper[@]}" "$e2e_program" >"$e2e_dir/stdout.txt" 2>"$e2e_dir/stderr.txt" &
        else
            e2e_offset_ms=$((fake_s * 1000 - now_ms))
            e2e_log "starting $e2e_program, its clock at $fake running $speed times as fast"
            "${session_run[@]}" env LD_PRELOAD="$preload" FAKETIME="@$fake x$speed" \
                "${e2e_wrapper[@]}" "$e2e_program" >"$e2e_dir/stdout.txt" 2>"$e2e_dir/stderr.txt" &
        fi
    fi
    e2e_pid=$!
    echo "$e2e_pid" >"$e2e_dir/program.pid"
}

# Sets the program's clock (started at speed 1 with e2e_clock_jumps=1) so
# that it reads `fake` now, as when the clock is set by hand or by the
# network. libfaketime reads the file again one to two seconds later (seen
# here: up to 1.85 s); returns once the program has the new time.
e2e_jump_clock() { # fake
    local offset=$(($(date -d "$1" +%s) - $(e2e_now_ms) / 1000))
    # Renamed into place: a read of a file half written would be the real time.
    printf '%+d\n' "$offset" >"$e2e_clock_file.new"
    chmod 644 "$e2e_clock_file.new"
    mv "$e2e_clock_file.new" "$e2e_clock_file"
    e2e_sleep 2.2
    e2e_offset_ms=$((offset * 1000))
    e2e_log "the program's clock jumped to $(e2e_fake_text "$(e2e_now_ms)")"
}

# libfaketime keeps a shared-memory segment and a semaphore named after the
# process and removes them when it exits normally; a process killed or ended
# with _exit leaves them, and a later process given the same id would trip
# over them.
e2e_forget_faketime() { # pid
    rm -f "/dev/shm/faketime_shm_$1" "/dev/shm/sem.faketime_sem_$1"
}

# The real moment at which the program's clock reads `fake` (speed 1: exact).
e2e_real_ms_of() { # fake
    local fake_ms=$(($(date -d "$1" +%s) * 1000))
    if [ "$e2e_speed" = 1 ]; then
        echo $((fake_ms - e2e_offset_ms))
    else
        echo $((e2e_launch_ms + (fake_ms - e2e_launch_ms - e2e_offset_ms) / e2e_speed))
    fi
}

# The program's clock at a real moment, as "hh:mm:ss.mmm".
e2e_fake_text() { # real_ms
    local fake_ms
    if [ "$e2e_speed" = 1 ]; then
        fake_ms=$(($1 + e2e_offset_ms))
    else
        fake_ms=$((e2e_launch_ms + e2e_offset_ms + ($1 - e2e_launch_ms) * e2e_speed))
    fi
    printf '%s.%03d' "$(date -d "@$((fake_ms / 1000))" +%T)" $((fake_ms % 1000))
}

e2e_running() { kill -0 "$e2e_pid" 2>/dev/null; }
e2e_gone() { ! e2e_running; }

# Waits for the program to end by itself; its exit status is in e2e_status.
e2e_wait_exit() { # seconds
    e2e_until "$1" e2e_gone || e2e_fail "the program did not end within $1 s"
    wait "$e2e_pid"
    e2e_status=$?
    e2e_forget_faketime "$e2e_pid"
    e2e_pid=
}

# The program printed nothing: no warning of Qt's, no message of its own.
e2e_expect_quiet() {
    [ ! -s "$e2e_dir/stderr.txt" ] || e2e_fail "the program wrote to its error output"
}

e2e_terminate() {
    e2e_running || e2e_fail "the program ended before it was asked to"
    e2e_log "sending SIGTERM"
    kill -TERM "$e2e_pid"
    e2e_wait_exit 10
    e2e_log "the program ended with status $e2e_status"
}

# ---- Windows.

e2e_icon() { session_icon; }

e2e_docked() { [ -n "$(e2e_icon)" ]; }

e2e_wait_docked() {
    e2e_until 15 e2e_docked || {
        e2e_running || e2e_fail "the program ended before its icon docked"
        e2e_fail "the icon did not dock in the tray within 15 s"
    }
    e2e_icon_id=$(e2e_icon)
    # Under a window manager the tray's panel grows to take the icon only once
    # the manager has answered; a click before then would miss the icon.
    if [ -n "${SESSION_WM:-}" ]; then
        e2e_until 5 e2e_icon_settled || e2e_fail "the icon kept moving in the tray"
    fi
    e2e_log "the icon docked in the tray ($e2e_icon_id)"
}

# The icon stands where it stood a moment ago.
e2e_icon_settled() {
    local before
    before=$(xwininfo -id "$e2e_icon_id" | grep Absolute)
    sleep 0.2
    [ "$(xwininfo -id "$e2e_icon_id" | grep Absolute)" = "$before" ]
}

e2e_visible_windows() { xdotool search --onlyvisible --class '^tockwell$' 2>/dev/null | sort; }
# The first of the program's windows that was not there before (e2e_before).
e2e_new_window() { comm -13 <(echo "$e2e_before") <(e2e_visible_windows) | head -n 1; }
e2e_popup_shown() { [ -n "$(e2e_new_window)" ]; }
e2e_popup_closed() { ! e2e_visible_windows | grep -qx "$e2e_popup"; }

# Clicks at a point of a window and types `keys` into the pop-up the click
# opens (a menu or a pop-up's list), then waits for the pop-up to close.
e2e_popup_keys() { # window x y what keys...
    local window=$1 x=$2 y=$3 what=$4
    shift 4
    e2e_before=$(e2e_visible_windows)
    e2e_click_in "$window" "$x" "$y"
    e2e_until 5 e2e_popup_shown || e2e_fail "a click opened no $what"
    e2e_popup=$(e2e_new_window)
    # A pop-up takes the keyboard a moment after it shows, and nothing tells
    # from outside when; keys typed before then would go to the window below.
    e2e_sleep 0.2
    xdotool key --delay 40 "$@"
    e2e_until 5 e2e_popup_closed || e2e_fail "the $what stayed open after: $*"
}

# Opens the tray menu with a left click on the icon and picks an entry with
# the keyboard (disabled entries are skipped).
e2e_menu() { # keys...
    eval "$(xdotool getwindowgeometry --shell "$e2e_icon_id")"
    e2e_popup_keys "$e2e_icon_id" $((WIDTH / 2)) $((HEIGHT / 2)) "tray menu" "$@"
}

# The pixels of the tray icon, as a checksum.
e2e_icon_picture() {
    eval "$(xdotool getwindowgeometry --shell "$e2e_icon_id")"
    import -window root -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage rgb:- 2>/dev/null | md5sum
}

e2e_icon_changed() { [ "$(e2e_icon_picture)" != "$e2e_idle_picture" ]; }

# Picks "Start alarm clock!" and waits for the icon to show the alarm is on.
e2e_switch_on() {
    e2e_idle_picture=$(e2e_icon_picture)
    e2e_log "picking \"Start alarm clock!\" from the tray menu"
    e2e_menu Down Down Return
    e2e_until 3 e2e_icon_changed ||
        e2e_fail "the tray icon did not change: the alarm did not switch on"
    e2e_log "the icon shows the alarm on"
}

e2e_find_window() { # name-regex
    xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1
}

# Waits for a window; sets e2e_window and e2e_seen_ms (the start of the poll
# that found it: it may have come during that poll).
e2e_wait_window() { # name-regex seconds description
    local deadline=$(($(e2e_now_ms) + $2 * 1000)) id
    while :; do
        e2e_seen_ms=$(e2e_now_ms)
        id=$(e2e_find_window "$1")
        [ -n "$id" ] && break
        ((e2e_seen_ms < deadline)) || e2e_fail "$3 did not appear within $2 s"
        e2e_running || e2e_fail "the program ended while waiting for $3"
        sleep 0.02
    done
    e2e_window=$id
}

# Waits until no window matches; sets e2e_gone_ms (the end of the poll that
# found it gone: it went before then).
e2e_wait_no_window() { # name-regex seconds description
    local deadline=$(($(e2e_now_ms) + $2 * 1000))
    while :; do
        if [ -z "$(e2e_find_window "$1")" ]; then
            e2e_gone_ms=$(e2e_now_ms)
            return 0
        fi
        (($(e2e_now_ms) < deadline)) || e2e_fail "$3 was still open after $2 s"
        sleep 0.02
    done
}

# A message box: a top-level window titled "Tockwell", larger than the tray
# icon of the same name. Prints its id.
e2e_message_box() {
    local id
    for id in $(xdotool search --onlyvisible --name '^Tockwell$' 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$id")"
        ((WIDTH > 100 && HEIGHT > 50)) && {
            echo "$id"
            return 0
        }
    done
    return 1
}

# Waits for a message box; sets e2e_box.
e2e_wait_message_box() { # seconds what
    e2e_until "$1" e2e_message_box || {
        e2e_running || e2e_fail "the program ended without showing $2"
        e2e_fail "$2 did not appear within $1 s"
    }
    e2e_box=$(e2e_message_box)
    eval "$(xdotool getwindowgeometry --shell "$e2e_box")"
    e2e_log "$2: a box titled \"$(xprop -id "$e2e_box" _NET_WM_NAME | sed 's/^[^"]*"//; s/"$//')\" appeared, ${WIDTH}x$HEIGHT"
}

# Reads the first line of the message box's text into e2e_box_line (needs
# xclip). The text can be selected with the mouse; a triple click selects its
# first line, which X then offers as the primary selection.
e2e_read_box_first_line() {
    eval "$(xdotool getwindowgeometry --shell "$e2e_box")"
    e2e_click_in "$e2e_box" $((WIDTH / 2)) 17
    xdotool click --repeat 2 --delay 60 1
    selected() { [ -n "$(timeout 2 xclip -o -selection primary 2>/dev/null)" ]; }
    e2e_until 3 selected || e2e_fail "the box's text could not be selected"
    e2e_box_line=$(timeout 2 xclip -o -selection primary | head -n 1)
    e2e_log "the box's first line reads: $e2e_box_line"
}

# Waits for a message box and checks its first line.
e2e_expect_box() { # seconds first-line
    e2e_wait_message_box "$1" "a message box"
    e2e_read_box_first_line
    [ "$e2e_box_line" = "$2" ] || e2e_fail "the message box does not begin with \"$2\""
}

e2e_click_in() { # window x y: a click at a point of the window's client area
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove --sync $((X + $2)) $((Y + $3)) click 1
}

# ---- Sound: the null sink's monitor, recorded for the whole case.

e2e_bytes_per_s=176400 # the sink's 44100 Hz, two channels of 16 bits (checked when it stops)

e2e_recording_started() { (($(stat -c %s "$e2e_recording" 2>/dev/null || echo 0) > 44)); }

e2e_record_start() {
    e2e_recording=$e2e_dir/sound.wav
    parec -d nullsink.monitor --latency-msec=20 --file-format=wav "$e2e_recording" 2>"$e2e_dir/parec.log" &
    e2e_parec_pid=$!
    # An idle null sink renders in blocks of two seconds: the first samples
    # come when the running block ends, then every 20 ms.
    e2e_until 5 e2e_recording_started ||
        e2e_fail "the recording of the null sink did not start"
    # Where the recording lies on the wall clock. What it holds always lags
    # the wall clock a little; the least lag seen over half a second is the best guess.
    local end=$(($(e2e_now_ms) + 500)) now bytes t0
    e2e_record_t0=
    while (($(e2e_now_ms) < end)); do
        bytes=$(stat -c %s "$e2e_recording")
        now=$(e2e_now_ms)
        t0=$((now - (bytes - 44) * 1000 / e2e_bytes_per_s))
        [ -z "$e2e_record_t0" ] || ((t0 < e2e_record_t0)) && e2e_record_t0=$t0
        sleep 0.01
    done
    e2e_log "recording the null sink"
}

e2e_record_stop() {
    kill "$e2e_parec_pid" 2>/dev/null
    wait "$e2e_parec_pid" 2>/dev/null
    e2e_parec_pid=
    [ "$(soxi -r "$e2e_recording") $(soxi -c "$e2e_recording") $(soxi -b "$e2e_recording")" = "44100 2 16" ] ||
        e2e_fail "the recording is not 44100 Hz, two channels of 16 bits: $(soxi "$e2e_recording")"
    e2e_record_end=$((e2e_record_t0 + $(soxi -D "$e2e_recording" | awk '{ printf "%d", $1 * 1000 }')))
}

e2e_seconds_of() { # real_ms: the same moment in the recording, in seconds
    awk -v ms=$(($1 - e2e_record_t0)) 'BEGIN { printf "%.3f", (ms < 0 ? 0 : ms) / 1000 }'
}

# A window of the recording between two real moments, as sox's trim takes it.
e2e_window_of() { # from_ms to_ms
    local to=$2
    ((to > e2e_record_end)) && to=$e2e_record_end
    echo "$(e2e_seconds_of "$1") $(e2e_seconds_of $((to - $1 + e2e_record_t0)))"
}

# The RMS amplitude of the recording between two real moments.
e2e_rms() { # from_ms to_ms
    # shellcheck disable=SC2046
    sox "$e2e_recording" -n trim $(e2e_window_of "$1" "$2") stat 2>&1 | awk '/^RMS +amplitude/ { print $3 }'
}

e2e_silent() { # from_ms to_ms
    awk -v rms="$(e2e_rms "$1" "$2")" 'BEGIN { exit !(rms != "" && rms < 0.0005) }'
}

e2e_sounding() { # from_ms to_ms
    awk -v rms="$(e2e_rms "$1" "$2")" 'BEGIN { exit !(rms != "" && rms > 0.01) }'
}

# The first (or last) moment with sound between two real moments, empty
# when all of it is silent.
e2e_sound_edge() { # first|last from_ms to_ms
    local to=$3 rest reverse=
    ((to > e2e_record_end)) && to=$e2e_record_end
    [ "$1" = last ] && reverse=reverse
    # shellcheck disable=SC2046
    rest=$(sox "$e2e_recording" -n trim $(e2e_window_of "$2" "$to") $reverse silence 1 0.005 0.5% stat 2>&1 |
        awk '/^Length/ { printf "%d", $3 * 1000 }')
    [ -n "$rest" ] && ((rest > 0)) || return 0
    if [ "$1" = first ]; then
        echo $((to - rest))
    else
        echo $(($2 + rest))
    fi
}

# ---- The ring.

# The tick that rings lands 2 ms into the alarm second; starting the sound,
# mapping the dialog and the 20 ms polls here take the rest. The dialog must
# show within the alarm second, and never before it.
e2e_ring_late_ms=900
e2e_ring_early_ms=250
# From the dialog to the first samples in the recording. The recorder keeps
# the null sink rendering in 20 ms blocks, so a new stream is heard at once
# (an idle null sink would hold it back until its two-second block ends).
e2e_sound_bound_ms=1000

# Waits for the ringing dialog, due at the start of a second: at expected_ms,
# or at the latest at latest_ms when the due second is known only that
# closely. Sets e2e_ring_ms.
e2e_wait_ring() { # expected_ms what [latest_ms]
    local earliest=$1 what=$2 latest=${3:-$1}
    e2e_wait_window '^\(Timer elapsed\)$' $(((latest - $(e2e_now_ms)) / 1000 + 5)) "the ringing dialog ($what)"
    e2e_ring_ms=$e2e_seen_ms
    local early=$((earliest - e2e_ring_ms)) late=$((e2e_ring_ms - latest))
    e2e_log "$what: the dialog \"(Timer elapsed)\" appeared at $(e2e_fake_text "$e2e_ring_ms")"
    ((early <= e2e_ring_early_ms)) || e2e_fail "$what came $early ms before its second"
    ((late <= e2e_ring_late_ms)) || e2e_fail "$what came $late ms after its second began"
}

# The start of the second of the program's clock that holds a real moment.
e2e_second_start() { # real_ms
    echo $(($1 - ($1 + e2e_offset_ms) % 1000))
}

# Checks that the recording holds the sound of a ring whose dialog appeared at ring_ms.
e2e_expect_ring_sound() { # ring_ms what
    local onset
    onset=$(e2e_sound_edge first $(($1 - 1000)) $(($1 + 5000)))
    [ -n "$onset" ] || e2e_fail "$2 made no sound"
    e2e_log "$2: the sound reached the recording $((onset - $1)) ms after the dialog appeared"
    ((onset - $1 <= e2e_sound_bound_ms)) || e2e_fail "the sound of $2 came $((onset - $1)) ms after its dialog"
    ((onset > $1 - 1000)) || e2e_fail "the sound of $2 began before its dialog"
}

# ---- The icon and its menu in the tray of a real desktop (SESSION_HOST):
# trayer docks the program's own XEmbed window; XFCE's panel and waybar draw
# the StatusNotifierItem's picture and the exported menu themselves, so
# those are found on a screenshot.

# The latest screenshot, in the case's own folder.
e2e_screenshot() {
    e2e_shot=$e2e_dir/screen.png
    session_screenshot "$e2e_shot"
}

# The program's item is registered with the desktop's StatusNotifierWatcher.
e2e_sni_registered() {
    [[ $(session_sni_property RegisteredStatusNotifierItems) == *"StatusNotifierItem-$e2e_pid-"* ]]
}

# The tray icon's rectangle, "x y width height", or nothing while there is none.
e2e_tray_icon_rect() {
    if [ "$SESSION_HOST" = trayer ]; then
        local icon
        icon=$(session_icon)
        [ -n "$icon" ] && session_geometry "$icon"
        return 0
    fi
    e2e_sni_registered || return 0
    e2e_screenshot || return 0
    # What stands out from the panel at the right end of the panel along the
    # top, where the tray is: the icon (and the button the tray draws it on).
    local width box
    width=$(identify -format '%w' "$e2e_shot")
    box=$(convert "$e2e_shot" -crop "240x30+$((width - 240))+0" +repage -fuzz 12% -format '%@' info: 2>/dev/null)
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 0
    local w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
    ((w >= 8 && w <= 48 && h >= 8 && h <= 30)) && echo "$((width - 240 + x)) $y $w $h"
}

e2e_tray_icon_shown() { [ -n "$(e2e_tray_icon_rect)" ]; }
e2e_tray_icon_gone() { ! e2e_tray_icon_shown; }

# Waits for the icon to show in the tray; sets e2e_icon_rect.
e2e_wait_tray_icon() { # seconds what
    e2e_until "$1" e2e_tray_icon_shown || {
        e2e_running || e2e_fail "the program ended before its icon showed"
        e2e_fail "$2: no icon in the tray within $1 s"
    }
    e2e_icon_rect=$(e2e_tray_icon_rect)
    e2e_log "$2: the icon is in the tray at $e2e_icon_rect"
}

# The pixels of the tray icon, as a checksum.
e2e_tray_icon_picture() {
    local x y w h
    read -r x y w h <<<"$e2e_icon_rect"
    e2e_screenshot && convert "$e2e_shot" -crop "${w}x$h+$x+$y" +repage rgb:- | md5sum
}

# The menu the tray shows: the program's QMenu (XEmbed) or the tray's own
# drawing of the exported menu, whose background is the only white on these
# desktops. Prints "x y width height".
e2e_tray_menu_rect() {
    if [ "$SESSION_HOST" = trayer ]; then
        local menu
        menu=$(session_menu)
        [ -n "$menu" ] && session_geometry "$menu"
        return 0
    fi
    e2e_screenshot || return 0
    local box
    box=$(convert "$e2e_shot" -alpha off -fill black +opaque white -format '%@' info: 2>/dev/null)
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 0
    ((BASH_REMATCH[1] >= 40 && BASH_REMATCH[2] >= 40)) &&
        echo "${BASH_REMATCH[3]} ${BASH_REMATCH[4]} ${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
}

e2e_tray_menu_open() { [ -n "$(e2e_tray_menu_rect)" ]; }
e2e_tray_menu_closed() { ! e2e_tray_menu_open; }

# The vertical middle of each line of text in the open menu, top to bottom:
# the entries, the disabled one included; separators hold no text.
e2e_tray_menu_lines() {
    local x y w h
    read -r x y w h <<<"$e2e_menu_rect"
    e2e_screenshot || return 0
    # Rows with dark pixels, gathered into lines: accents and descenders
    # leave a row or two blank within a line, never five. What most rows
    # hold, those between the lines (a border, a shadow), is the baseline.
    convert "$e2e_shot" -crop "${w}x$h+$x+$y" +repage -colorspace gray -threshold 65% -negate \
        -scale "1x$h!" -depth 8 txt:- 2>/dev/null | awk -v top="$y" '
        /^0,/ { split($1, at, /[,:]/); v = $2; gsub(/[()]/, "", v); value[at[2]] = v + 0; rows = at[2] + 1 }
        END {
            for (r = 0; r < rows; r++) if (++seen[value[r]] > most) { most = seen[value[r]]; low = value[r] }
            first = -1
            for (r = 0; r < rows; r++) {
                if (value[r] <= low + 3) continue
                if (first >= 0 && r - last > 4) { if (last - first >= 4) print top + int((first + last) / 2); first = -1 }
                if (first < 0) first = r
                last = r
            }
            if (first >= 0 && last - first >= 4) print top + int((first + last) / 2)
        }'
}

# Whether two rectangles "x y w h" meet, or come within `gap` pixels of each other.
e2e_rects_meet() { # a b gap
    local ax ay aw ah bx by bw bh
    read -r ax ay aw ah <<<"$1"
    read -r bx by bw bh <<<"$2"
    ((ax - $3 < bx + bw && bx - $3 < ax + aw && ay - $3 < by + bh && by - $3 < ay + ah))
}
