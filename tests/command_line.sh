#!/usr/bin/env bash
# The real program's command line: help and version need no display and start
# nothing; anything unknown is a usage error.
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

run() { # expected-status command-line...: runs without any display, output in $work
    local expected=$1
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS=disabled: HOME="$work" \
        XDG_CONFIG_HOME="$work/config" timeout 10 "$@" >"$work/out" 2>"$work/err"
    local status=$?
    ((status == expected)) || fail "$* ended with status $status, not $expected; stderr: $(cat "$work/err")"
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

((failures == 0)) || exit 1
echo "command line OK"
