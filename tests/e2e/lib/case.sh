# A case of tests/e2e: its arguments, its time limit, what it shows when it
# fails, and its cleanup. ctest runs each case as
#
#   bash tests/e2e/CASE.sh PROGRAM ARTIFACT_DIR [ARGS...]
#
# Each case runs the program on a private desktop (session.sh), under a
# faked clock where it needs one, drives it with xdotool as a user would, and
# records the null sink the program plays into. Everything it starts ends
# with the script, whatever happens; on a failure it leaves a screenshot in
# ARTIFACT_DIR and prints the program's error output.

# Reads the case's arguments and checks its tools; the first call of a case.
e2e_setup() { # PROGRAM ARTIFACT_DIR
    set -uo pipefail
    e2e_program=${1:?the path of the program}
    e2e_artifacts=${2:-$PWD}
    e2e_case=$(basename "$0" .sh)
    # In sanitizer builds, the leak checker lists the suppressions it used at exit;
    # that is no output of the program's.
    export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
    e2e_require Xvfb trayer xdotool xwininfo xdpyinfo xprop import pulseaudio parec pactl sox soxi
    [ -x "$e2e_program" ] || {
        echo "FAIL: no program at $e2e_program"
        exit 1
    }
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

# ---- Failure: what the screen and the program showed, then out. Inside a
# command substitution (a helper that prints what it found) the reason is
# left for the case, which fails on the helper's status with `|| e2e_fail`.
e2e_fail() {
    if ((BASH_SUBSHELL > 0)); then
        [ -n "${e2e_dir:-}" ] && printf '%s\n' "$*" >"$e2e_dir/failure"
        exit 1
    fi
    e2e_report "${*:-$(cat "${e2e_dir:-/nonexistent}/failure" 2>/dev/null)}" >&2
    exit 1
}

e2e_report() { # reason
    e2e_log "FAIL: $1"
    [ -n "${e2e_dir:-}" ] || exit 1 # outside a case: the message is all
    [ -f "$e2e_dir/out-of-time" ] &&
        e2e_log "(the case ran out of its $(cat "$e2e_dir/out-of-time") s and the program was killed)"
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
}

# ---- Cleanup, on every way out.
e2e_cleanup() {
    local status=$?
    trap - EXIT TERM INT HUP
    if [ -f "$e2e_dir/out-of-time" ] && ((status == 0)); then
        e2e_log "FAIL: the case ran out of its $(cat "$e2e_dir/out-of-time") s"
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
    session_stop
    [ -n "$e2e_dir" ] && rm -rf "$e2e_dir"
    e2e_log "finished with status $status"
    exit "$status"
}

# Ends the case on its own well before ctest's time-out would kill it
# outright: at the limit the watchdog kills the program, so whatever the case
# waits for fails and the usual cleanup runs. (A signal to the script itself
# would run the cleanup from a trap inside a wait, where bash can hang.) The
# file "out-of-time" then holds the limit, for the report.
e2e_deadline() { # seconds
    local seconds=$1
    # Away from ctest's output pipe, and taking its sleep along when stopped:
    # ctest waits for whatever holds the pipe.
    (
        trap 'kill "$nap" 2>/dev/null; exit 0' TERM
        sleep "$seconds" &
        nap=$!
        wait "$nap" || exit 0
        echo "$seconds" >"$e2e_dir/out-of-time"
        for pid in "$e2e_dir/program.pid" "$e2e_dir/nap.pid"; do
            [ -f "$pid" ] && kill -KILL "$(cat "$pid")"
        done
    ) >/dev/null 2>&1 &
    e2e_watchdog_pid=$!
}

# Starts the case's desktop session, with the case's own time limit.
e2e_begin() { # seconds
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
    e2e_log "display ${DISPLAY:-$WAYLAND_DISPLAY}, preferences in $XDG_CONFIG_HOME/tockwell"
}
