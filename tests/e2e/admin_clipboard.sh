#!/usr/bin/env bash
# The administrator's list of routines at a fatal error: it is on the
# clipboard while the report is shown, and stays there after the program has
# ended, handed to the desktop's clipboard manager (the Xfce settings
# daemon here, which keeps only what it is handed).
. "$(dirname "$0")/lib/harness.sh"
e2e_setup "$@"

e2e_require xclip xfsettingsd dbus-daemon python3

e2e_begin 60
# The administrator is the user whose home folder bears the account's name.
export HOME=$SESSION_DIR/zivivi
export XDG_CONFIG_HOME=$HOME/.config
e2e_prefs=$XDG_CONFIG_HOME/tockwell/Tockwell\ Prefs
mkdir -p "$XDG_CONFIG_HOME"
session_clipboard_manager || e2e_fail "the clipboard manager did not start"
e2e_log "the clipboard manager runs"

# A folder in place of the preferences file: reading it fails at start-up.
mkdir -p "$e2e_prefs"
e2e_start_program
e2e_wait_message_box 15 "the report"

clipboard() { timeout 2 xclip -o -selection clipboard 2>/dev/null; }
holds_the_list() { clipboard | head -n 1 | grep -qxF "Tockwell methods stack:"; }
e2e_until 3 holds_the_list || e2e_fail "the clipboard does not hold the list of routines while the report is shown"
clipboard | grep -q '^App\.PrefsRead%' || e2e_fail "the list on the clipboard does not name App.PrefsRead"
e2e_log "the clipboard holds the list of routines ($(clipboard | wc -l) lines)"

e2e_log "pressing Return (OK)"
pressed_ms=$(e2e_now_ms)
xdotool key Return
e2e_wait_exit 10 status
e2e_log "the program ended with status $status, $(($(e2e_now_ms) - pressed_ms)) ms after Return"
((status == 255)) || e2e_fail "the program ended with status $status, not 255"

holds_the_list || e2e_fail "the list of routines left the clipboard with the program"
clipboard | grep -q '^App\.PrefsRead%' || e2e_fail "the list kept on the clipboard lost its routines"
e2e_log "the clipboard still holds the list after the program ended"
