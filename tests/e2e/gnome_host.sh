#!/usr/bin/env bash
# The program on GNOME Shell 43, headless on Wayland, driven through the
# shell's own input (Clutter's virtual pointer and keyboard), one way per run:
#   appindicator  with the AppIndicator extension, GNOME's only tray: the
#                 icon shows in the top bar; a left and a right click open
#                 the exported menu, drawn by the shell below the bar;
#                 "Start alarm clock!" picked there arms the alarm; the
#                 ringing dialog is mapped close to the alarm second
#                 and has the keyboard; GNOME's own notification server
#                 shows the ring with Stop and Snooze, and both answer it;
#                 a second start opens the settings window; "Quit Tockwell"
#                 ends the program with status 0; started again at once,
#                 three times, the icon shows each time.
#   notray        plain GNOME Shell without any tray: the program says so in
#                 a window of its own; a second start opens the settings
#                 window, and Return there arms the alarm; the ring comes
#                 as with the tray, and Stop in the notification ends it;
#                 SIGTERM ends the program with status 0.
# The program writes nothing to its error output all the while.
#
#   x11           the same as appindicator, with the shell and the program
#                 on X11 (Xvfb).
#
#   bash tests/e2e/gnome_host.sh PROGRAM ARTIFACT_DIR appindicator|notray|x11
. "$(dirname "$0")/lib/harness.sh"
e2e_setup "$@"

way=${3:?appindicator, notray or x11}
e2e_case=gnome_$way
e2e_require gnome-shell gjs gsettings jq dbus-daemon
command -v busctl >/dev/null || /usr/bin/python3 -c 'from gi.repository import Gio' 2>/dev/null || e2e_skip "neither busctl nor python3-gi is installed"
case $way in
appindicator | x11)
    [ -d /usr/share/gnome-shell/extensions/ubuntu-appindicators@ubuntu.com ] ||
        e2e_skip "the AppIndicator extension is not installed"
    export SESSION_TRAY=1
    ;;
notray) export SESSION_TRAY=0 ;;
*) e2e_fail "no way called $way" ;;
esac
[ "$way" = x11 ] && export SESSION_GNOME_X11=1
export SESSION_HOST=gnome SESSION_SCREEN=1440x900x24 SESSION_BUS=1
export LSAN_OPTIONS=print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}
ring_bound_ms=$e2e_ring_map_bound_ms
title_dialog='^\(Timer elapsed\)$'
title_settings='^Alarmclock ©$'

if [ "$way" != appindicator ]; then
    # The package's desktop entry, for the shell to name the program's
    # windows by (on X11 it finds the entry by their window class).
    SESSION_APP_ENTRY=$(mktemp -d /tmp/tockwell-entry.XXXXXX)/org.tockwell.Tockwell.desktop
    sed "s|@TOCKWELL_EXEC@|$(readlink -f "$e2e_program")|; s|@TOCKWELL_APP_ID@|org.tockwell.Tockwell|; s|@TOCKWELL_WM_CLASS@|Tockwell|" \
        "$(dirname "$0")/../../packaging/tockwell.desktop.in" >"$SESSION_APP_ENTRY"
    export SESSION_APP_ENTRY
fi
# The shell takes 20 to 40 s to start on a busy machine.
e2e_begin 170
[ -n "${SESSION_APP_ENTRY:-}" ] && rm -rf "$(dirname "$SESSION_APP_ENTRY")"

program_windows() { gnome_windows; }
window_shown() { program_windows | cut -d' ' -f6- | grep -qE "$1"; }
window_gone() { ! window_shown "$1"; }
window_focused() { program_windows | awk '$5 == 1' | cut -d' ' -f6- | grep -qE "$1"; }

second_start() {
    e2e_log "starting the program again"
    local second_status
    "${e2e_wrapper[@]}" "$e2e_program" >"$e2e_dir/second-stdout.txt" 2>"$e2e_dir/second-stderr.txt"
    second_status=$?
    ((second_status == 0)) || e2e_fail "the second start ended with status $second_status"
    [ -s "$e2e_dir/second-stderr.txt" ] && e2e_fail "the second start wrote: $(cat "$e2e_dir/second-stderr.txt")"
    e2e_until 10 window_shown "$title_settings" || e2e_fail "a second start did not open the settings window"
    e2e_log "the second start opened the settings window"
}

# The ring, at its second.
ring() { # what: waits for the ring after the clock was set before it
    local due_ms map_ms title due_text
    e2e_until 15 window_shown "$title_dialog" || e2e_fail "$1: no ringing dialog"
    e2e_until 3 window_focused "$title_dialog" || e2e_fail "$1: the ringing dialog does not have the keyboard"
    notification_shown() { gnome_notifications | grep -qE '^Alarm 07:3'; }
    e2e_until 5 notification_shown || e2e_fail "$1: GNOME shows no notification of the ring"
    # The notification names the ring's second (a snoozed ring's to the
    # second, unless that is :00).
    title=$(gnome_notifications | grep -m 1 -E '^Alarm 07:3')
    due_text=${title#Alarm }
    [[ $due_text == *:*:* ]] || due_text+=:00
    due_ms=$(e2e_real_ms_of "2024-03-05 $due_text")
    # The first window the program mapped since shortly before the second:
    # Qt may give a Wayland window its title only after the shell maps it,
    # and the shell lists a window a moment before it tells of its mapping.
    mapped_since() { gnome_map_times | awk -v from="$1" '$1 >= from { print $1; exit }' | grep .; }
    e2e_until 3 mapped_since $((due_ms - 2000))
    map_ms=$(mapped_since $((due_ms - 2000)))
    [ -n "$map_ms" ] || e2e_fail "$1: the shell did not tell when it mapped the dialog"
    ring_delay_ms=$((map_ms - due_ms))
    e2e_log "$1 ($title): the dialog was mapped $ring_delay_ms ms after the alarm second"
    ((ring_delay_ms >= -e2e_ring_early_ms)) || e2e_fail "$1: the dialog came $((-ring_delay_ms)) ms early"
    ring_delays+=("$ring_delay_ms")
    e2e_until 5 eval '[ "$(gnome_banner_buttons | wc -l)" -ge 2 ]' ||
        e2e_fail "$1: the notification's banner offers no buttons"
    gnome_banner_buttons | grep -q ' Stop$' && gnome_banner_buttons | grep -q ' Snooze$' ||
        e2e_fail "$1: the notification does not offer Stop and Snooze: $(gnome_banner_buttons)"
}
answer() { # label what
    e2e_log "$2: clicking ${1} in the notification"
    gnome_banner_click "$1" || e2e_fail "$2: no button $1 on the banner"
    e2e_until 5 window_gone "$title_dialog" || e2e_fail "$2: the dialog stayed after $1 in the notification"
    no_notification() { ! gnome_notifications | grep -qE '^Alarm 07:3'; }
    e2e_until 5 no_notification || e2e_fail "$2: the notification stayed after $1"
}
ring_delays=()
if [ "$way" = notray ]; then
    e2e_record_start
    e2e_write_prefs 07:30 Siren 1
    e2e_clock_jumps=1
    e2e_start_program "2024-03-05 07:20:00"
    # The notice comes once the program has waited a while for a tray.
    e2e_until 30 window_shown '^Tockwell$' || e2e_fail "no notice said there is no tray"
    e2e_log "the notice is shown: $(program_windows)"
    second_start
    # With the package's desktop entry, the top bar names the program, not its id.
    named() { [ "$(gnome_app_menu_label)" = Tockwell ]; }
    e2e_until 5 window_focused "$title_settings" || e2e_fail "the settings window does not have the keyboard"
    e2e_until 5 named || e2e_fail "the top bar names the settings window \"$(gnome_app_menu_label)\", not \"Tockwell\""
    e2e_log "the top bar names the program \"Tockwell\""
    # Without a tray the settings window is the way to switch the alarm on.
    gnome_keys Return
    e2e_until 5 window_gone "$title_settings" || e2e_fail "Return left the settings window open"
    e2e_jump_clock "2024-03-05 07:29:52"
    ring "the ring"
    e2e_until 5 e2e_heard_since "$(e2e_real_ms_of "2024-03-05 07:30:00")" || e2e_fail "no sound while the alarm rang"
    answer Stop "the ring"
    ((ring_delays[0] <= ring_bound_ms)) ||
        e2e_fail "the ringing dialog was mapped ${ring_delays[0]} ms after its second (bound $ring_bound_ms ms)"
    e2e_terminate status
    ((status == 0)) || e2e_fail "the program ended with status $status"
    e2e_expect_quiet
    exit 0
fi

e2e_record_start
e2e_write_prefs 07:30 Siren 1
e2e_clock_jumps=1
e2e_start_program "2024-03-05 07:29:00"

# ---- The icon in the top bar.
icon_listed() {
    local owner
    owner=$(e2e_item_connection) && gnome_indicators | grep -qF " tockwell $owner@"
}
e2e_until 20 icon_listed || e2e_fail "the AppIndicator extension shows no icon of the program"
read -r ix iy iw ih _ < <(gnome_indicators | grep -F " tockwell $(e2e_item_connection)@")
e2e_log "the icon is in the top bar at $ix $iy ${iw}x$ih"
panel_bottom=$(gnome_panel_bottom)

# ---- Left and right click: the shell's menu below the bar, beside the icon.
menu_open() { [ -n "$(gnome_indicator_menu)" ]; }
menu_closed() { ! menu_open; }
for button in 3 1; do
    gnome_click $((ix + iw / 2)) $((iy + ih / 2)) "$button"
    e2e_until 5 menu_open || e2e_fail "a click with button $button on the icon opened no menu"
    read -r mx my mw mh < <(gnome_indicator_menu | head -n 1)
    e2e_log "button $button: the menu is open at $mx $my ${mw}x$mh"
    ((my >= panel_bottom)) || e2e_fail "the menu ($mx $my ${mw}x$mh) covers the top bar (to $panel_bottom)"
    ((mx < ix + iw && mx + mw > ix)) || e2e_fail "the menu ($mx $my ${mw}x$mh) opened away from the icon"
    gnome_indicator_menu | grep -q ' Quit Tockwell$' || e2e_fail "the menu has no \"Quit Tockwell\": $(gnome_indicator_menu)"
    if ((button == 3)); then
        gnome_keys Escape
        e2e_until 5 menu_closed || e2e_fail "Escape left the menu open"
    fi
done

# ---- "Start alarm clock!" arms the alarm.
menu_entry() { # label: "x y" of its middle
    local x y w h label
    while read -r x y w h label; do
        [ "$label" = "$1" ] && echo "$((x + w / 2)) $((y + h / 2))" && return 0
    done < <(gnome_indicator_menu | tail -n +2)
    return 1
}
read -r ex ey < <(menu_entry "Start alarm clock!") || e2e_fail "the menu has no \"Start alarm clock!\": $(gnome_indicator_menu)"
gnome_click "$ex" "$ey"
e2e_until 5 menu_closed || e2e_fail "the menu stayed open after the pick"
armed() { gnome_click $((ix + iw / 2)) $((iy + ih / 2)) && e2e_until 3 menu_open && [ -n "$(menu_entry "• Stop alarm clock")" ]; }
e2e_until 5 armed || e2e_fail "the alarm did not switch on"
gnome_keys Escape
e2e_until 5 menu_closed || e2e_fail "Escape left the menu open"
e2e_log "the alarm is on"

e2e_jump_clock "2024-03-05 07:29:52"
ring "the ring"
e2e_until 5 e2e_heard_since "$(e2e_real_ms_of "2024-03-05 07:30:00")" || e2e_fail "no sound while the alarm rang"
snooze_ms=$(e2e_now_ms)
answer Snooze "the ring"
# The snoozed ring is a minute after the second Snooze was picked in.
snooze_fake=$(($(e2e_fake_ms "$snooze_ms") / 1000 + 60))
e2e_jump_clock "@$((snooze_fake - 7))"
ring "the snoozed ring"
answer Stop "the snoozed ring"

# ---- A second start opens the settings window; Quit from the menu.
second_start
gnome_click $((ix + iw / 2)) $((iy + ih / 2))
e2e_until 5 menu_open || e2e_fail "a click on the icon opened no menu"
read -r qx qy < <(menu_entry "Quit Tockwell") || e2e_fail "the menu has no \"Quit Tockwell\""
gnome_click "$qx" "$qy"
e2e_wait_exit 10 status
e2e_log "the program ended with status $status"
((status == 0)) || e2e_fail "Quit ended the program with status $status"
e2e_expect_quiet

# ---- Started again at once after an instance that rang was quit, a few
# times: the icon shows each time (the extension once in a while failed to
# set up its view of a new item, and then dropped it).
for restart in 1 2 3; do
    e2e_sleep 0.07
    e2e_start_program
    # A dropped item is announced again, up to five times, a second and more each.
    e2e_until 30 icon_listed || e2e_fail "restart $restart: the AppIndicator extension shows no icon of the program"
    e2e_terminate status
    ((status == 0)) || e2e_fail "restart $restart: the program ended with status $status"
    e2e_expect_quiet
done
e2e_log "the icon showed after each of three quick restarts"

for delay in "${ring_delays[@]}"; do
    ((delay <= ring_bound_ms)) || e2e_fail "the ringing dialog was mapped $delay ms after its second (bound $ring_bound_ms ms)"
done
e2e_log "the dialog was mapped ${ring_delays[*]} ms after its seconds"
