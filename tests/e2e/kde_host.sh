#!/usr/bin/env bash
# The program on KDE Plasma 5.27, X11 or Wayland, as a new user meets it,
# driven through the desktop's own input (XTest on X11, KWin's fake input on
# Wayland) at Plasma's default focus-stealing prevention:
#   - the icon registers with Plasma's tray and is drawn on the panel;
#   - a right click and a left click on it each open a menu beside the
#     panel, not over it; "Start alarm clock!" picked there arms the alarm;
#   - the ringing dialog is mapped close to the alarm second (as KWin
#     adds it) and gets the keyboard;
#   - each ring is a notification of Plasma's own server: Snooze clicked in
#     it ends the first ring, Stop the snoozed one;
#   - starting the program again opens the settings window of the one that runs;
#   - Quit in the menu ends it with status 0, and nothing was written to its
#     error output.
# A step that goes wrong is reported and the case goes on where it can, so
# that one run tells every fault; it fails at the end. KDE_FOCUS_LEVEL=N
# runs it at another focus-stealing prevention level (0 none ... 4 extreme);
# then the keyboard is told, not required, and on X11 another program has
# the keyboard when the alarm rings. KDE_SCALE=2 with x11 runs it on a
# screen scaled two times, as Plasma's display settings scale it.
#
#   bash tests/e2e/kde_host.sh PROGRAM ARTIFACT_DIR x11|wayland
. "$(dirname "$0")/lib/harness.sh"
e2e_setup "$@"

host=${3:?the session: x11 or wayland}
e2e_case=kde_$host
case $host in
x11) e2e_require kwin_x11 ;;
wayland) e2e_require kwin_wayland wayland-scanner gcc ;;
*) e2e_fail "no KDE session called $host" ;;
esac
e2e_require plasmashell qdbus gdbus dbus-update-activation-environment convert
export SESSION_HOST=kde-$host SESSION_SCREEN=1440x900x24
export LSAN_OPTIONS=print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}

faults=()
fault() {
    e2e_log "FAULT: $*"
    faults+=("$*")
}
facts=()
fact() {
    e2e_log "$*"
    facts+=("$*")
}

# Plasma takes 20 to 90 s to come up on a busy 2-core machine, and each
# step of the case a few seconds.
e2e_begin 300
e2e_until 30 kde_panel_rect || e2e_fail "Plasma's panel is not on the screen: $(kde_windows)"
panel=$(kde_panel_rect)
read -r px py pw ph <<<"$panel"
e2e_log "Plasma's panel is at $panel"
kde_screenshot "$e2e_dir/before.png" || e2e_fail "no screenshot of the desktop"
items_before=$(kde_panel_items "$e2e_dir/before.png" "$panel")

e2e_write_prefs 07:30 Siren 1
e2e_clock_jumps=1
# Three minutes for the steps before the ring, ample on a busy machine; the
# clock is set forward to just before the ring once they are done.
e2e_start_program "2024-03-05 07:27:00"
launch_ms=$(e2e_launch_ms)

# ---- The icon: registered, then drawn.
e2e_until 20 e2e_sni_registered || e2e_fail "the program's item did not register with Plasma's tray"
fact "icon registered $(($(e2e_now_ms) - launch_ms)) ms after the launch"
icon_drawn() { icon_rect=$(kde_tray_icon_rect "$items_before" "$panel"); }
e2e_until 20 icon_drawn || e2e_fail "Plasma's panel does not show the program's icon"
fact "icon drawn on the panel at $icon_rect, $(($(e2e_now_ms) - launch_ms)) ms after the launch (seen by screenshots)"
read -r ix iy iw ih <<<"$icon_rect"
idle_picture=$(kde_picture "$icon_rect")

# ---- The menus, each beside the panel.
# What changes there after a click on the icon: the bottom right of the
# screen, where menus of the tray open (relative to it, the masks below).
corner="$((px + pw - 600)) $((py + ph - 600)) 600 600"
read -r cx cy _ _ <<<"$corner"
masks=("$((ix - 8 - cx)) $((py - cy)) $((iw + 16)) $ph" "$((px + pw - 160 - cx)) $((py - cy)) 160 $ph")
open_menu() { # 272|273 what: prints the menu's rectangle
    local box bx by bw bh
    kde_screenshot_of "$e2e_dir/rest.png" "$corner" || return 1
    kde_click $((ix + iw / 2)) $((iy + ih / 2)) "$1" || return 1
    menu_shown() {
        kde_screenshot_of "$e2e_dir/now.png" "$corner" &&
            box=$(kde_changed_box "$e2e_dir/rest.png" "$e2e_dir/now.png" "${masks[@]}") &&
            read -r bx by bw bh <<<"$box" && ((bw >= 60 && bh >= 100))
    }
    e2e_until 20 menu_shown || return 1
    # Drawn in full.
    e2e_sleep 0.5
    menu_shown && echo "$((bx + cx)) $((by + cy)) $bw $bh"
}
# The pointer off the panel, where it leaves no highlight on the icon.
pointer_away() { kde_input "move $((px + pw / 2)) $((py / 2))"; }
close_menu() {
    kde_input "key 1"
    pointer_away
    e2e_sleep 0.5
}
# Beside the panel along the bottom: wholly above it, and reaching the
# icon's column. A few pixels of the panel's top may change while a menu of
# its is open (the item's highlight, the menu's shadow): 8 to 11 seen, 12
# allowed, as many more as the screen is scaled.
beside_panel() { # menu-rect what
    local mx my mw mh slack=$((12 * ${KDE_SCALE:-1}))
    read -r mx my mw mh <<<"$1"
    if ((my + mh > py + slack)); then
        cp "$e2e_dir/now.png" "$e2e_artifacts/$e2e_case-${2// /-}.png" 2>/dev/null
        fault "$2: the menu ($1) reaches $((my + mh - py)) px over the panel (top at $py)"
    elif ((mx > ix + iw + 12 || mx + mw < ix - 12)); then
        fault "$2: the menu ($1) opened away from the icon ($icon_rect)"
    else
        fact "$2: a menu beside the panel at $1"
    fi
}
# Picks an entry of the open menu with the keyboard, as the menu has it:
# Down Down skips the disabled status line to "Start alarm clock!", Up is
# the last entry, "Quit Tockwell".
start_entry=("key 108" "key 108" "key 28")
quit_entry=("key 103" "key 28")
pick() { # keys...
    kde_input "$@" && pointer_away
}

start_alarm=
if menu=$(open_menu 273); then
    beside_panel "$menu" "right click"
    close_menu
else
    fault "a right click on the icon opened no menu"
fi
# The program's own menu where it can show one (X11), Plasma's drawing of
# the exported menu where it cannot (Wayland).
if menu=$(open_menu 272); then
    beside_panel "$menu" "left click"
    pick "${start_entry[@]}" && start_alarm=1
else
    fault "a left click on the icon opened no menu"
fi
[ -n "$start_alarm" ] || close_menu
if [ -z "$start_alarm" ]; then
    menu=$(open_menu 273) || e2e_fail "no menu to switch the alarm on from"
    pick "${start_entry[@]}" || e2e_fail "could not pick \"Start alarm clock!\""
fi
armed() { [ "$(kde_picture "$icon_rect")" != "$idle_picture" ]; }
e2e_until 5 armed || e2e_fail "the icon did not change: the alarm did not switch on"
e2e_log "the alarm is on"
e2e_sleep 1.2
armed_picture=$(kde_picture "$icon_rect")
(($(e2e_now_ms) < $(e2e_real_ms_of "2024-03-05 07:29:56") - 2500)) ||
    e2e_fail "the alarm was switched on too late to see the ring (a slow start?)"
if [ -n "${KDE_FOCUS_LEVEL:-}" ] && [ "$host" = x11 ]; then
    # The user works in another program when the alarm rings.
    xterm -title "other program" &
    session_adopt $!
    other_active() { [ "$(kde_active_caption)" = "other program" ]; }
    e2e_until 20 other_active || fault "another program did not get the keyboard"
fi
e2e_jump_clock "2024-03-05 07:29:56"

# ---- The ring: the dialog as KWin adds it, the keyboard, the notification.
ring() { # alarm_ms what [the ring may come a second later]
    local alarm_ms=$1 mapped_ms active_ms
    # The last one added: an earlier ring's dialog is in the log before this one.
    dialog_added() {
        mapped_ms=$(kde_window_events | awk -F '\t' -v c='(Timer elapsed)' '{ split($1, f, " ") }
            f[1] == "added" && $2 == c { ms = f[2] } END { print (ms == "" ? 0 : ms) }')
        ((mapped_ms > alarm_ms - 5000))
    }
    e2e_until $(((alarm_ms - $(e2e_now_ms)) / 1000 + 10)) dialog_added || e2e_fail "$2: no ringing dialog"
    local delay=$((mapped_ms - alarm_ms))
    # The snoozed ring's second follows the click in the notification, which
    # the program may take in the second after the one the click was sent in.
    if [ -n "${3:-}" ] && ((delay >= 1000 - e2e_ring_early_ms)); then
        delay=$((delay - 1000))
    fi
    fact "$2: the ringing dialog mapped $delay ms after the alarm second"
    ((delay >= -e2e_ring_early_ms)) || fault "$2: the dialog came $((-delay)) ms before its second"
    ((delay <= e2e_ring_map_bound_ms)) ||
        fault "$2: the dialog came $delay ms after its second, not within $e2e_ring_map_bound_ms ms"
    # What Plasma is told to mark the icon with while it rings.
    local item status
    item=org.kde.StatusNotifierItem-$e2e_pid-1
    local path=/StatusNotifierItem
    [[ $item == */* ]] && path=/${item#*/}
    status=$(gdbus call --session --dest "${item%%/*}" --object-path "$path" \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem Status 2>/dev/null)
    fact "$2: the item's status while it rings: $status"
    fact "$2: the dialog demands attention: $(kde_demands_attention '(Timer elapsed)')"
    if [ "$host" = x11 ]; then
        # Top first, past Plasma's panel and popups, which stay above windows.
        local id top=
        for id in $(xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | awk '{ for (i = NF; i > 4; i--) print $i }'); do
            xprop -id "$id" WM_CLASS | grep -q plasmashell && continue
            top=$(xdotool getwindowname "$id" 2>/dev/null)
            break
        done
        fact "$2: the window on top of the others is \"$top\""
    fi
    has_keyboard() {
        active_ms=$(kde_window_events | awk -F '\t' -v c='(Timer elapsed)' -v from="$mapped_ms" '{ split($1, f, " ") }
            f[1] == "activated" && $2 == c && f[2] >= from { print f[2]; found = 1; exit } END { exit !found }')
    }
    # KWin may log the activation a moment before it logs the window added;
    # then the window it calls active tells.
    dialog_active() { [ "$(kde_active_caption)" = '(Timer elapsed)' ]; }
    if e2e_until 3 has_keyboard; then
        fact "$2: the dialog has the keyboard ($((active_ms - mapped_ms)) ms after it mapped)"
    elif dialog_active; then
        fact "$2: the dialog has the keyboard (KWin calls it the active window)"
    elif [ -n "${KDE_FOCUS_LEVEL:-}" ]; then
        fact "$2: the dialog does not have the keyboard; the active window is \"$(kde_active_caption)\""
    else
        fault "$2: the dialog does not have the keyboard; the active window is \"$(kde_active_caption)\""
    fi
}
# Plasma's notification popup: a window of plasmashell's that the desktop did not have before.
popup_rect() {
    kde_windows | awk -F '\t' -v py="$py" '{ split($1, f, " ") }
        f[6] ~ /plasmashell$/ && f[2] + f[4] <= py && f[3] < 800 && f[4] < 400 && f[4] > 40 {
            print f[1], f[2], f[3], f[4]; found = 1; exit } END { exit !found }'
}
dialog_open() { kde_program_windows | grep -q ' (Timer elapsed)$'; }
dialog_closed() { ! dialog_open; }
# Clicks a button of the notification, by its place in the row of buttons
# counted from the right ("Stop" "Snooze" at the right end; a critical
# notification's coloured edge at the left reads as one more).
answer() { # index label what
    local popup x y w h lines words
    e2e_until 10 popup_rect || { fault "$3: no notification of Plasma's on the screen"; return 1; }
    e2e_sleep 0.5
    popup=$(popup_rect)
    read -r x y w h <<<"$popup"
    kde_screenshot "$e2e_dir/popup.png"
    cp "$e2e_dir/popup.png" "$e2e_artifacts/$e2e_case-notification.png" 2>/dev/null
    mapfile -t lines < <(e2e_tray_menu_lines "$popup")
    ((${#lines[@]} >= 2)) || { fault "$3: the notification shows no buttons"; return 1; }
    mapfile -t words < <(kde_words_in_line "$e2e_dir/popup.png" "$x $y $w" "${lines[-1]}")
    ((${#words[@]} >= 2)) || { fault "$3: the notification shows ${#words[@]} buttons, not Stop and Snooze"; return 1; }
    fact "$3: Plasma's notification at $popup, with buttons at x ${words[*]} on line ${lines[-1]}"
    clicked_ms=$(e2e_now_ms)
    kde_click "${words[$1]}" "${lines[-1]}"
    e2e_until 5 dialog_closed || { fault "$3: the ring went on after $2 in the notification"; return 1; }
    fact "$3: $2 in Plasma's notification ended the ring"
}

alarm_ms=$(e2e_real_ms_of "2024-03-05 07:30:00")
ring "$alarm_ms" "the ring"
clicked_ms=$(e2e_now_ms)
answer -1 Snooze "the ring"
snooze_ms=$clicked_ms
# Snoozed, the alarm is on again (its picture for an alarm less than a minute away).
shows_idle() { [ "$(kde_picture "$icon_rect")" = "$idle_picture" ]; }
e2e_sleep 1.2
shows_idle && fault "the icon shows the alarm off after Snooze"

# The snoozed ring: a minute after the second Snooze was clicked in, unless
# the program took the click in the next; the clock goes forward to just before it.
due=$((($(e2e_fake_ms "$snooze_ms") / 1000 + 60)))
e2e_jump_clock "@$((due - 4))"
ring "$(e2e_real_ms_of "@$due")" "the snoozed ring" "or the next second"
answer -2 Stop "the snoozed ring"
e2e_until 5 shows_idle || fault "the icon does not show the alarm off after Stop"

# ---- Started again: the running one opens its settings window.
"$e2e_program" >"$e2e_dir/second-stdout.txt" 2>"$e2e_dir/second-stderr.txt" &
second=$!
settings_shown() { kde_program_windows | grep -q ' Alarmclock ©'; }
e2e_until 15 settings_shown || fault "starting the program again opened no settings window"
e2e_until 10 sh -c "! kill -0 $second" || fault "the second start did not end"
wait "$second"
second_status=$?
((second_status == 0)) || fault "the second start ended with status $second_status"
[ -s "$e2e_dir/second-stderr.txt" ] && fault "the second start wrote to its error output: $(head -c 300 "$e2e_dir/second-stderr.txt")"
settings_shown && fact "starting the program again opened the settings window"

# ---- Quit, from the menu's last entry.
if menu=$(open_menu 273) && pick "${quit_entry[@]}"; then
    e2e_wait_exit 10 status
    ((status == 0)) || fault "the program ended with status $status after Quit"
    fact "Quit ended the program with status $status"
else
    fault "no menu to quit from"
    e2e_terminate status
fi
[ -s "$e2e_dir/stderr.txt" ] && fault "the program wrote to its error output: $(head -c 600 "$e2e_dir/stderr.txt")"

e2e_log "what was seen:"
printf '  %s\n' "${facts[@]}"
((${#faults[@]} == 0)) || e2e_fail "$(printf '%s; ' "${faults[@]}")"
e2e_log "every step held"
