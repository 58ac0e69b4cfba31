#!/usr/bin/env bash
# The real program's command line: help and version need no display and start
# nothing; anything unknown is a usage error, with or without a display; a
# start without a graphical session or without a home folder says why in one
# line and ends with status 1 (not Qt's abort); one on Qt's offscreen platform runs.
#   tests/command_line.sh PROGRAM
set -uo pipefail
program=$1
work=$(mktemp -d /tmp/tockwell-cli.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

mkdir -m 700 "$work/runtime"
without_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE
    DBUS_SESSION_BUS_ADDRESS=disabled: HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime")

run() { # expected-status command-line...: runs without any display, output in $work
    local expected=$1
    shift
    "${without_display[@]}" timeout -k 5 10 "$@" >"$work/out" 2>"$work/err"
    local status=$?
    ((status == expected)) || fail "$* ended with status $status, not $expected; stderr: $(cat "$work/err")"
}

one_line_saying() { # text: stderr is that one line, stdout is empty
    [ "$(wc -l <"$work/err")" = 1 ] && grep -qF -- "$1" "$work/err" ||
        fail "stderr is not one line saying \"$1\": $(cat "$work/err")"
    [ -s "$work/out" ] && fail "stdout: $(cat "$work/out")"
}

run 0 "$program" --version
[ "$(cat "$work/out")" = "Tockwell 2022/3" ] || fail "--version printed: $(cat "$work/out")"
[ -s "$work/err" ] && fail "--version wrote to stderr: $(cat "$work/err")"

run 0 "$program" --help
grep -q '^Usage: .*tockwell \[options\]$' "$work/out" || fail "--help printed no usage line: $(cat "$work/out")"
grep -q -- '--version' "$work/out" || fail "--help does not mention --version"
[ -s "$work/err" ] && fail "--help wrote to stderr: $(cat "$work/err")"
# Nothing was started: no preferences file was written.
[ -e "$work/config" ] && fail "--help or --version started the program: $work/config exists"

run 2 env QT_QPA_PLATFORM=offscreen "$program" --bogus
grep -q "Unknown option 'bogus'" "$work/err" || fail "--bogus: no error message: $(cat "$work/err")"
grep -q '^Usage: ' "$work/err" || fail "--bogus: no usage on stderr"
[ -s "$work/out" ] && fail "--bogus wrote to stdout: $(cat "$work/out")"
[ -e "$work/config" ] && fail "--bogus started the program"

# The same without any platform: judged before Qt, which would abort (status 134).
for stray in --bogus 07:30; do
    run 2 "$program" "$stray"
    grep -q '^Usage: ' "$work/err" || fail "$stray without a display: no usage on stderr: $(cat "$work/err")"
done
run 2 "$program" -platform offscreen -reverse x
grep -q "Unexpected argument 'x'" "$work/err" || fail "-platform offscreen -reverse x: $(cat "$work/err")"

run 1 "$program"
one_line_saying "Tockwell needs a graphical session"
[ -e "$work/config" ] && fail "the start without a display went on"
# A display that is not there (no server listens on :4711).
run 1 env DISPLAY=:4711 "$program"
one_line_saying "Tockwell needs a graphical session, and Qt could not open one: could not connect to display :4711"
[ -e "$work/config" ] && fail "the start with a display that is not there went on"

# A real start on Qt's offscreen platform, chosen by the environment or the
# command line: it writes its first preferences file and ends on SIGTERM with 0.
prefs=$work/config/tockwell/Tockwell\ Prefs
for way in environment argument; do
    rm -rf "$work/config"
    chosen=(env QT_QPA_PLATFORM=offscreen "$program")
    [ $way = argument ] && chosen=("$program" -platform offscreen)
    "${without_display[@]}" "${chosen[@]}" >"$work/out" 2>"$work/err" &
    pid=$!
    for _ in $(seq 100); do
        [ "$(tail -n 1 "$prefs" 2>/dev/null)" = "/*" ] && break
        sleep 0.1
    done
    [ "$(tail -n 1 "$prefs" 2>/dev/null)" = "/*" ] || fail "offscreen by $way: no preferences file after 10 s"
    kill -TERM $pid
    wait $pid
    status=$?
    ((status == 0)) || fail "offscreen by $way: ended with status $status; stderr: $(cat "$work/err")"
done

# No HOME and a user the password database does not know: nowhere for the
# preferences (they went to /.config before). Needs root to be such a user.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
    run 1 env -u HOME -u XDG_CONFIG_HOME QT_QPA_PLATFORM=offscreen \
        setpriv --reuid 4194300 --regid 4194300 --clear-groups "$program"
    one_line_saying "Tockwell needs a home folder for its preferences: HOME is not set"
    [ -e /.config/tockwell ] && [ "$(stat -c %u /.config/tockwell)" = 4194300 ] && fail "/.config/tockwell was made"
fi

# The wake test needs no display. Where the computer cannot be woken (no RTC,
# or no right to the kernel's alarm timers) it says why in one line, status 1;
# where it can, it says when and waits for the wake: stopped here by timeout.
rm -rf "$work/config"
"${without_display[@]}" timeout -k 5 5 "$program" --wake-test >"$work/out" 2>"$work/err"
status=$?
if ((status == 1)); then
    one_line_saying "Waking the computer for the alarm is not available: "
elif ((status == 124)); then
    grep -q "^The computer will wake at [0-9:]*, in two minutes" "$work/out" ||
        fail "--wake-test waits without saying when: $(cat "$work/out")"
else
    fail "--wake-test ended with status $status; stderr: $(cat "$work/err")"
fi
[ -e "$work/config" ] && fail "--wake-test started the program"

((failures == 0)) || exit 1
echo "command line OK"
