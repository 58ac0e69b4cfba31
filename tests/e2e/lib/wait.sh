# Time and waiting: the wall clock in milliseconds, polls and sleeps.

# The wall clock in milliseconds; no process started for it.
e2e_now_ms() {
    local t=${EPOCHREALTIME//[!0-9]/}
    echo $((t / 1000))
}

e2e_log() {
    local ms=$(($(e2e_now_ms) - e2e_started_ms))
    printf '[%3d.%03d] %s\n' $((ms / 1000)) $((ms % 1000)) "$*"
}

# Polls every 20 ms until the command succeeds; false after `seconds`.
e2e_until() { # seconds command...
    local deadline=$(($(e2e_now_ms) + $1 * 1000))
    shift
    until "$@" >/dev/null 2>&1; do
        (($(e2e_now_ms) < deadline)) || return 1
        sleep 0.02
    done
}

# Sleeps where a case's watchdog can cut the sleep short.
e2e_sleep() { # seconds
    sleep "$1" &
    e2e_nap_pid=$!
    [ -n "${e2e_dir:-}" ] && echo "$e2e_nap_pid" >"$e2e_dir/nap.pid"
    wait "$e2e_nap_pid"
    e2e_nap_pid=
}

e2e_sleep_until() { # real_ms
    local ms=$(($1 - $(e2e_now_ms)))
    ((ms > 0)) && e2e_sleep "$((ms / 1000)).$(printf '%03d' $((ms % 1000)))"
    return 0
}
