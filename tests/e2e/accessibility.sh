#!/usr/bin/env bash
# The program as a screen reader and a keyboard-only user meet it: its
# accessibility tree read over AT-SPI (names, roles and relations of the
# settings window, the ringing dialog and the About window; the alert at the
# ring; the state in the tray item's tool tip), and one alarm set and answered
# with keys only.
#
# The stored alarm is 06:29, "Siren", snooze 1; the program's clock starts at
# 07:29:25. A second start opens the settings window; Alt and the labels'
# letters reach hour, minute and sound, Alt+N the snooze length, and Down
# moves each one row on: 07:30, "Submarine", 2. Return saves and starts; at
# 07:30:00 the dialog rings and Return stops it.
. "$(dirname "$0")/lib/harness.sh"
e2e_setup "$@"
e2e_require gdbus python3
[ -x /usr/libexec/at-spi-bus-launcher ] || e2e_skip "at-spi2-core is not installed"
# The system's Python, which the Debian packages serve (a python3 earlier on the PATH may not have them).
python=/usr/bin/python3
[ -x "$python" ] || python=python3
"$python" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null || e2e_skip "gir1.2-atspi-2.0 is not installed"
probe=("$python" "$(dirname "$0")/atspi_probe.py")

settings_title='^Alarmclock ©'
about_title='^About Tockwell$'

SESSION_BUS=1 SESSION_WM=xfwm4 e2e_begin 150

# The accessibility bus of the session, and Qt's bridge on without a screen
# reader asking for it.
session_spawn atspi /usr/libexec/at-spi-bus-launcher --launch-immediately
e2e_until 10 gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method org.a11y.Bus.GetAddress \
    >/dev/null || e2e_fail "the accessibility bus did not start"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# What the About window's links open, recorded instead of opened.
opened=$SESSION_DIR/opened.txt
mkdir -p "$SESSION_DIR/bin"
for tool in xdg-open xdg-email; do
    printf '#!/bin/sh\necho "$*" >>"%s"\n' "$opened" >"$SESSION_DIR/bin/$tool"
    chmod 755 "$SESSION_DIR/bin/$tool"
done
export PATH=$SESSION_DIR/bin:$PATH

e2e_write_prefs 06:29 Siren 1
e2e_start_program "2024-03-05 07:29:25"
alarm_ms=$(e2e_real_ms_of "2024-03-05 07:30:00")
e2e_wait_docked

events=$e2e_dir/atspi-events.txt
session_spawn atspi-listen "${probe[@]}" listen Tockwell "$events"
e2e_until 10 grep -q '^listening' "$events" || e2e_fail "the AT-SPI listener did not start"

tool_tip() { # the tray item's tool tip: "(icon, pixmaps, 'title', 'description')" as gdbus prints it
    gdbus call --session --dest "org.kde.StatusNotifierItem-$e2e_pid-1" --object-path /StatusNotifierItem \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem ToolTip 2>/dev/null
}
tool_tip_says() { [[ $(tool_tip) == *"'Alarm clock', '$1'"* ]]; }
expect_tool_tip() { # description when
    e2e_until 5 tool_tip_says "$1" || e2e_fail "the tool tip $2 is $(tool_tip), not \"Alarm clock\" with \"$1\""
    e2e_log "the tool tip $2: \"Alarm clock\", \"$1\""
}
expect_tool_tip Off "while the alarm is off"

tree=$e2e_dir/atspi-tree.txt
dump() { "${probe[@]}" dump Tockwell >"$tree" 2>"$e2e_dir/atspi-dump.err"; }
tree_has() { dump && grep -Eq -- "$1" "$tree"; }
# Waits until the tree holds a line matching the pattern (grep -E), which is checked as one line.
expect_line() { # pattern what
    e2e_until 5 tree_has "$1" ||
        e2e_fail "$2: no line like \"$1\" in the accessibility tree:
$(cat "$tree" "$e2e_dir/atspi-dump.err")"
    e2e_log "$2: $(grep -E -m 1 -- "$1" "$tree" | sed 's/^ *//')"
}

e2e_log "a second start opens the settings window"
timeout 10 "$e2e_program" >"$e2e_dir/second.out" 2>&1 || e2e_fail "the second start failed: $(cat "$e2e_dir/second.out")"
e2e_wait_window "$settings_title" 5 "the settings window" >/dev/null
window=$(e2e_find_window "$settings_title")

expect_line '^ *frame \| Alarmclock ©' "the settings window is a frame"
expect_line '^ *combo box \| Alarm hour \| .*rel=.*labelled-by:Set alarm to' "the hour pop-up"
expect_line '^ *combo box \| Alarm minute \| .*rel=.*labelled-by:minutes?\.' "the minute pop-up"
expect_line '^ *combo box \| Alarm sound \| .*rel=.*labelled-by:Alarm sound is' "the sound pop-up"
expect_line '^ *combo box \| Snooze length in minutes \| .*rel=.*labelled-by:Snooze for' "the snooze pop-up"
expect_line '^ *label \| Set alarm to \| .*rel=.*label-for:Alarm hour' "the label of the hour"
expect_line '^ *push button \| (Save & )?Start \| .*act=Press' "the default button"

e2e_log "keys only: Alt+T Down, Alt+M Down, Alt+S Down, Alt+N Down, Return"
# The window has the focus from the window manager; the pointer stays where it is.
for keys in "alt+t Down" "alt+m Down" "alt+s Down" "alt+n Down"; do
    # shellcheck disable=SC2086
    xdotool key --delay 80 $keys
done
# Each change selects a row of the pop-up, which AT-SPI hears as the row's "selected" state.
row_selected() { grep -q "object:state-changed:selected | list item | $1 | 1" "$events"; }
for row in 07 30 Submarine 2; do
    e2e_until 5 row_selected "$row" || e2e_fail "the row \"$row\" was not announced as selected; the events: $(cat "$events")"
done
e2e_log "each pop-up announced its new row as selected: 07, 30, Submarine, 2"
xdotool key Return
e2e_wait_no_window "$settings_title" 5 "the settings window after Return" >/dev/null
e2e_expect_prefs_line "Time: 07:30"
e2e_expect_prefs_line "Sound: Submarine"
e2e_expect_prefs_line "Snooze: 2"
e2e_log "saved with the keyboard alone: 07:30, Submarine, snooze 2"
expect_tool_tip "Set for 07:30" "while the alarm is set"

e2e_wait_ring "$alarm_ms" "the ring at 07:30:00" >/dev/null
expect_line '^ *alert \| \(Timer elapsed\) \| Your alarm clock time\\nhas been reached\.\.\.!\\n\\nAlternatively, you can snooze the alarm for 2 minutes\.\.\.' \
    "the ringing dialog is an alert with its message"
e2e_until 5 grep -Eq 'object:state-changed:showing \| alert \| \(Timer elapsed\) \| 1' "$events" ||
    e2e_fail "the alert was not announced as shown (events in $events)"
expect_tool_tip "Ringing since 07:30" "while the alarm rings"

e2e_log "pressing Return (Stop)"
xdotool key Return
e2e_wait_no_window "$e2e_dialog_title" 5 "the ringing dialog after Return" >/dev/null
expect_tool_tip Off "after Stop"

e2e_log "picking \"Tockwell ©\" from the tray menu"
e2e_menu Down Down Down Return
e2e_wait_window "$about_title" 5 "the About window" >/dev/null
expect_line '^ *dialog \| About Tockwell \| Tockwell \(Version [^|]*\)\\nis a little nifty tool' \
    "the About window is a dialog that says its text"
expect_line '^ *link \| Send feedback\.\.\. \| .*act=Press' "the feedback link"
expect_line '^ *image \| Tockwell web site \| .*act=Press' "the picture"
e2e_log "pressing the feedback link over AT-SPI"
"${probe[@]}" press Tockwell "Send feedback..." || e2e_fail "the feedback link could not be pressed over AT-SPI"
# grep reads all of ldd's lines: with -q it would stop at the first match,
# and ldd, cut off mid-write, would fail the pipeline (pipefail).
if ldd "$e2e_program" 2>/dev/null | grep 'libasan\.so' >/dev/null; then
    # The stand-in the program starts inherits the sanitizer runtime and
    # libfaketime preloaded, and an uninstrumented process with both hangs
    # before main: the address it is handed is checked in the plain build.
    e2e_log "the link was pressed; what it opens is checked in the uninstrumented build"
else
    e2e_until 5 grep -q '^mailto:' "$opened" || e2e_fail "pressing the link over AT-SPI opened no mailto: address"
    e2e_log "the link opened $(grep -m 1 '^mailto:' "$opened")"
fi

e2e_terminate status
((status == 0)) || e2e_fail "the program ended with status $status after SIGTERM, not 0"
