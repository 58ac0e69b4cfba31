# The program: its preferences file, its start under a faked clock, its
# clock, and its end.

# Writes a preferences file as the program writes it.
e2e_write_prefs() { # time [sound [snooze]]
    mkdir -p "$XDG_CONFIG_HOME/tockwell"
    printf '%s\n' "Tockwell Prefs" $'-----------------\r' "Version: 2022/3" "Visits: 5" "Last: 5.3.2024,07:00" \
        "Windows: WA00000000" "Time: $1" "Sound: ${2:-Siren}" "Snooze: ${3:-5}" "/*" \
        >"$XDG_CONFIG_HOME/tockwell/Tockwell Prefs"
    # The program writes it again, as the session's user.
    if [ -n "${session_run[*]}" ]; then chown -R "$SESSION_USER:" "$XDG_CONFIG_HOME/tockwell"; fi
}

e2e_expect_prefs_line() { # line
    grep -qxF -- "$1" "$e2e_prefs" 2>/dev/null || e2e_fail "the preferences file has no line \"$1\""
    [ "$(tail -n 1 "$e2e_prefs")" = "/*" ] || e2e_fail "the preferences file does not end with its end marker"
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

# Starts the program, with its wall clock reading `fake` ("YYYY-MM-DD
# hh:mm:ss", local time) now, or on the real clock without one; through
# e2e_wrapper when the case set one. At speed 1 the clock is the real one
# moved by a whole number of seconds, so every later moment is known to the
# millisecond: fake = real + offset. Faster clocks also speed up the
# program's timers and start when the library is loaded, a few milliseconds
# after the launch. The clock is kept in the case's folder ("clock": launch
# offset speed, in ms) for e2e_real_ms_of and e2e_fake_ms.
e2e_start_program() { # [fake [speed]]
    local fake=${1:-} speed=${2:-1} now_ms offset_ms=0
    # A session of another user (sway) may not reach into the build folder.
    if [ -n "${session_run[*]}" ] && ! "${session_run[@]}" test -x "$e2e_program"; then
        cp "$e2e_program" "$SESSION_DIR/tockwell"
        e2e_program=$SESSION_DIR/tockwell
    fi
    now_ms=$(e2e_now_ms)
    if [ -z "$fake" ]; then
        e2e_log "starting $e2e_program"
        "${session_run[@]}" "${e2e_wrapper[@]}" "$e2e_program" >"$e2e_dir/stdout.txt" 2>"$e2e_dir/stderr.txt" &
    else
        local lib preload asan fake_s
        lib=$(e2e_libfaketime) || e2e_skip "libfaketime is not installed"
        preload=$lib
        # A sanitizer runtime must come first among the preloaded libraries.
        # Only the program gets them: an uninstrumented process (a wrapper, or
        # a helper the program starts) with both preloaded hangs before main,
        # so a wrapper runs first and starts the program with them.
        asan=$(ldd "$e2e_program" 2>/dev/null | awk '/libasan\.so/ { print $3; exit }')
        [ -n "$asan" ] && preload=$asan:$lib
        fake_s=$(date -d "$fake" +%s) || e2e_fail "cannot read the time $fake"
        if [ "$speed" = 1 ]; then
            local offset=$((fake_s - now_ms / 1000))
            offset_ms=$((offset * 1000))
            e2e_log "starting $e2e_program, its clock at $(date -d "@$(((now_ms + offset_ms) / 1000))" '+%F %T')"
            local clock=(FAKETIME="$(printf '%+d' "$offset")")
            if [ "$e2e_clock_jumps" = 1 ]; then
                # Read from a file, again every second or two, so that e2e_jump_clock can move it.
                local clock_file=$SESSION_DIR/faketime
                printf '%+d\n' "$offset" >"$clock_file"
                chmod 644 "$clock_file"
                clock=(FAKETIME_TIMESTAMP_FILE="$clock_file" FAKETIME_CACHE_DURATION=1)
            fi
            "${session_run[@]}" "${e2e_wrapper[@]}" env LD_PRELOAD="$preload" "${clock[@]}" \
                FAKETIME_DONT_FAKE_MONOTONIC=1 "$e2e_program" >"$e2e_dir/stdout.txt" 2>"$e2e_dir/stderr.txt" &
        else
            offset_ms=$((fake_s * 1000 - now_ms))
            e2e_log "starting $e2e_program, its clock at $fake running $speed times as fast"
            "${session_run[@]}" "${e2e_wrapper[@]}" env LD_PRELOAD="$preload" FAKETIME="@$fake x$speed" \
                "$e2e_program" >"$e2e_dir/stdout.txt" 2>"$e2e_dir/stderr.txt" &
        fi
    fi
    e2e_pid=$!
    echo "$e2e_pid" >"$e2e_dir/program.pid"
    echo "$now_ms $offset_ms $speed" >"$e2e_dir/clock"
}

# Sets the program's clock (started at speed 1 with e2e_clock_jumps=1) so
# that it reads `fake` now, as when the clock is set by hand or by the
# network. libfaketime reads the file again one to two seconds later (seen
# here: up to 1.85 s); returns once the program has the new time.
e2e_jump_clock() { # fake
    local offset=$(($(date -d "$1" +%s) - $(e2e_now_ms) / 1000)) clock_file=$SESSION_DIR/faketime launch speed
    # Renamed into place: a read of a file half written would be the real time.
    printf '%+d\n' "$offset" >"$clock_file.new"
    chmod 644 "$clock_file.new"
    mv "$clock_file.new" "$clock_file"
    e2e_sleep 2.2
    read -r launch _ speed <"$e2e_dir/clock"
    echo "$launch $((offset * 1000)) $speed" >"$e2e_dir/clock"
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
    local fake_ms=$(($(date -d "$1" +%s) * 1000)) launch offset speed
    read -r launch offset speed <"$e2e_dir/clock"
    if [ "$speed" = 1 ]; then
        echo $((fake_ms - offset))
    else
        echo $((launch + (fake_ms - launch - offset) / speed))
    fi
}

# The program's clock at a real moment, in milliseconds since the epoch.
e2e_fake_ms() { # real_ms
    local launch offset speed
    read -r launch offset speed <"$e2e_dir/clock"
    if [ "$speed" = 1 ]; then
        echo $(($1 + offset))
    else
        echo $((launch + offset + ($1 - launch) * speed))
    fi
}

# The program's clock at a real moment, as "hh:mm:ss.mmm".
e2e_fake_text() { # real_ms
    local fake_ms
    fake_ms=$(e2e_fake_ms "$1")
    printf '%s.%03d' "$(date -d "@$((fake_ms / 1000))" +%T)" $((fake_ms % 1000))
}

# When the program was last started, on the real clock.
e2e_launch_ms() {
    local launch
    read -r launch _ <"$e2e_dir/clock"
    echo "$launch"
}

e2e_running() { kill -0 "$e2e_pid" 2>/dev/null; }
e2e_gone() { ! e2e_running; }

# Waits for the program to end by itself; its exit status goes into the
# variable named.
e2e_wait_exit() { # seconds [status_variable]
    local _status
    e2e_until "$1" e2e_gone || e2e_fail "the program did not end within $1 s"
    wait "$e2e_pid"
    _status=$?
    e2e_forget_faketime "$e2e_pid"
    e2e_pid=
    e2e_return "${2:-}" "$_status"
}

# Kills the program outright (SIGKILL), as a crash or the user would.
e2e_kill() {
    kill -KILL "$e2e_pid"
    wait "$e2e_pid" 2>/dev/null
    e2e_forget_faketime "$e2e_pid"
    e2e_pid=
}

# The program printed nothing: no warning of Qt's, no message of its own.
e2e_expect_quiet() {
    [ ! -s "$e2e_dir/stderr.txt" ] || e2e_fail "the program wrote to its error output"
}

# Ends the program with SIGTERM; its exit status goes into the variable named.
e2e_terminate() { # [status_variable]
    # Not _status: that name in e2e_wait_exit is its own.
    local _terminated
    e2e_running || e2e_fail "the program ended before it was asked to"
    e2e_log "sending SIGTERM"
    kill -TERM "$e2e_pid"
    e2e_wait_exit 10 _terminated
    e2e_log "the program ended with status $_terminated"
    e2e_return "${1:-}" "$_terminated"
}

# The start of the second of the program's clock that holds a real moment (speed 1).
e2e_second_start() { # real_ms
    echo $(($1 - $(e2e_fake_ms "$1") % 1000))
}
