#!/usr/bin/env bash
# A quit whose write of the preferences fails, asked for by SIGTERM and by
# the tray menu's "Quit Tockwell": the report "Unable to write preferences!"
# comes up while the icon is still in the tray, and once it is closed the
# program ends with status 255.
. "$(dirname "$0")/lib/harness.sh"
e2e_setup "$@"

e2e_require xclip

e2e_begin 90
folder=$XDG_CONFIG_HOME/tockwell
undocked() { ! e2e_docked; }

for how in SIGTERM menu; do
    e2e_log "---- quit by $how"
    rm -rf "$folder"
    e2e_write_prefs 07:30 Siren 5
    e2e_start_program
    e2e_wait_docked

    # A file where the preferences folder should be: nothing can be written there.
    rm -rf "$folder"
    : >"$folder"
    if [ "$how" = SIGTERM ]; then
        e2e_log "sending SIGTERM"
        kill -TERM "$e2e_pid"
    else
        e2e_log "picking \"Quit Tockwell\" from the tray menu"
        e2e_menu Down Down Down Down Return
    fi

    e2e_wait_message_box 15 "the report of the failed write"
    e2e_docked || e2e_fail "the icon left the tray before the report was closed"
    e2e_log "the icon is still in the tray"
    e2e_expect_box_line "Unable to write preferences!"
    e2e_docked || e2e_fail "the icon left the tray while the report was shown"

    e2e_log "pressing Return (OK)"
    xdotool key Return
    e2e_wait_exit 10 status
    e2e_log "the program ended with status $status"
    ((status == 255)) || e2e_fail "the program ended with status $status, not 255"
    e2e_until 5 undocked || e2e_fail "the icon stayed in the tray after the program ended"
    [ -f "$folder" ] && [ ! -s "$folder" ] || e2e_fail "the file in place of the preferences folder was changed"
done
