#!/usr/bin/env bash
# The unhandled-error path, broken from outside: a preferences file that
# exists but cannot be read (a folder in its place; root reads any file).
# The program reports the error naming App.PrefsRead in a box titled
# "Tockwell", ends with status 255 once the box is closed, and writes nothing.
. "$(dirname "$0")/lib.sh"

e2e_require xclip

e2e_begin 60
mkdir -p "$e2e_prefs"
e2e_start_program

# The box: a top-level window titled "Tockwell", larger than the tray icon of the same name.
the_box() {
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
e2e_until 15 the_box || {
    e2e_running || e2e_fail "the program ended without showing the report"
    e2e_fail "no report appeared within 15 s"
}
box=$(the_box)
eval "$(xdotool getwindowgeometry --shell "$box")"
e2e_log "a box titled \"$(xprop -id "$box" _NET_WM_NAME | sed 's/^[^"]*"//; s/"$//')\" appeared, ${WIDTH}x$HEIGHT"
[ -z "$(e2e_icon)" ] || e2e_fail "the icon docked although start-up failed"

# The box's text can be selected with the mouse; a triple click selects its
# first line, which X then offers as the primary selection.
e2e_click_in "$box" $((WIDTH / 2)) 17
xdotool click --repeat 2 --delay 60 1
selected() { [ -n "$(timeout 2 xclip -o -selection primary 2>/dev/null)" ]; }
e2e_until 3 selected ||
    e2e_fail "the report's text could not be selected"
first_line=$(timeout 2 xclip -o -selection primary | head -n 1)
e2e_log "its first line reads: $first_line"
[ "$first_line" = "Tockwell bug in the subroutine 'App.PrefsRead':" ] ||
    e2e_fail "the report does not begin with \"Tockwell bug in the subroutine 'App.PrefsRead':\""
e2e_running || e2e_fail "the program ended before the box was closed"

e2e_log "pressing Return (OK)"
xdotool key Return
e2e_wait_exit 10
e2e_log "the program ended with status $e2e_status"
((e2e_status == 255)) || e2e_fail "the program ended with status $e2e_status, not 255"

[ -d "$e2e_prefs" ] || e2e_fail "the folder in place of the preferences file is gone"
[ -z "$(ls -A "$e2e_prefs")" ] || e2e_fail "something was written into the folder: $(ls -A "$e2e_prefs")"
[ "$(ls -A "$(dirname "$e2e_prefs")")" = "Tockwell Prefs" ] ||
    e2e_fail "the preferences folder holds more than before: $(ls -A "$(dirname "$e2e_prefs")")"
e2e_log "nothing was written to the preferences folder"
