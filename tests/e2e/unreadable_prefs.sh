#!/usr/bin/env bash
# The unhandled-error path, broken from outside: a preferences file that
# exists but cannot be read (a folder in its place; root reads any file).
# The program reports the error naming App.PrefsRead in a box titled
# "Tockwell", ends with status 255 once the box is closed, and writes nothing.
. "$(dirname "$0")/lib/harness.sh"
e2e_setup "$@"

e2e_require xclip

e2e_begin 60
mkdir -p "$e2e_prefs"
e2e_start_program

e2e_wait_message_box 15 "the report"
[ -z "$(e2e_icon)" ] || e2e_fail "the icon docked although start-up failed"

e2e_expect_box_line "Tockwell bug in the subroutine 'App.PrefsRead':"
e2e_running || e2e_fail "the program ended before the box was closed"

e2e_log "pressing Return (OK)"
xdotool key Return
e2e_wait_exit 10 status
e2e_log "the program ended with status $status"
((status == 255)) || e2e_fail "the program ended with status $status, not 255"

[ -d "$e2e_prefs" ] || e2e_fail "the folder in place of the preferences file is gone"
[ -z "$(ls -A "$e2e_prefs")" ] || e2e_fail "something was written into the folder: $(ls -A "$e2e_prefs")"
[ "$(ls -A "$(dirname "$e2e_prefs")")" = "Tockwell Prefs" ] ||
    e2e_fail "the preferences folder holds more than before: $(ls -A "$(dirname "$e2e_prefs")")"
e2e_log "nothing was written to the preferences folder"
