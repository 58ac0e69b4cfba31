#!/usr/bin/env bash
# The windows at a large desktop font (POINTS, through Qt's GTK platform
# theme, as a GNOME or XFCE user sets it): the real program lays each window
# out at the size its own layout gives for that font (widget_positions), and
# there every control's text fits the room it is drawn in. Screenshots of the
# settings window, the ringing dialog and the About window are left in the
# artifacts folder as settings-window-POINTSpt.png and so on.
. "$(dirname "$0")/lib/harness.sh"
e2e_setup "$1" "$2"
points=${3:?the font size in points}
e2e_require import
ls /usr/lib/*/qt6/plugins/platformthemes/libqgtk3.so >/dev/null 2>&1 ||
    e2e_skip "Qt's GTK platform theme (qt6-gtk-platformtheme) is not installed"
tool=${TOCKWELL_WIDGET_POSITIONS:-$(dirname "$e2e_program")/tests/e2e/widget_positions}

settings_title='^Alarmclock ©'
about_title='^About Tockwell$'

SESSION_BUS=1 SESSION_WM=xfwm4 e2e_begin 120
mkdir -p "$XDG_CONFIG_HOME/gtk-3.0"
printf '[Settings]\ngtk-font-name=DejaVu Sans %s\n' "$points" >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"
export QT_QPA_PLATFORMTHEME=gtk3

# The layout for this font, and whether every text fits it.
expect_fit() { # settings|dialog|about
    local sizes
    QT_QPA_PLATFORM=offscreen "$tool" "$1" "$points" check >"$e2e_dir/fit-$1.txt" 2>"$e2e_dir/fit-$1.err" ||
        e2e_fail "at $points pt a text of the $1 window is clipped: $(grep -v ' fits ' "$e2e_dir/fit-$1.txt")"
    e2e_log "at $points pt every text of the $1 window fits ($(wc -l <"$e2e_dir/fit-$1.txt") controls with text)"
}
# The real window has the size of the layout at this font, so it is that layout on the screen.
expect_laid_out() { # window settings|dialog|about
    local x y w h laid_out
    laid_out=$(QT_QPA_PLATFORM=offscreen "$tool" "$2" "$points" 2>/dev/null | awk '$1 == "window" { print $2 "x" $3 }')
    read -r x y w h < <(window_geometry "$1")
    [ "${w}x$h" = "$laid_out" ] ||
        e2e_fail "the $2 window is ${w}x$h on the screen, but its layout at $points pt is $laid_out"
    e2e_log "the $2 window is ${w}x$h, as laid out for $points pt"
    mkdir -p "$e2e_artifacts"
    import -window "$1" "$e2e_artifacts/$2-window-${points}pt.png" 2>/dev/null ||
        e2e_fail "no screenshot of the $2 window"
}

for window in settings dialog about; do expect_fit "$window"; done

e2e_write_prefs 07:30 Siren 5
e2e_start_program "2024-03-05 07:29:40"
alarm_ms=$(e2e_real_ms_of "2024-03-05 07:30:00")
e2e_wait_docked

timeout 10 "$e2e_program" >"$e2e_dir/second.out" 2>&1 || e2e_fail "the second start failed: $(cat "$e2e_dir/second.out")"
e2e_wait_window "$settings_title" 5 "the settings window" >/dev/null
# Drawn once the window manager has framed it.
e2e_sleep 1
expect_laid_out "$(e2e_find_window "$settings_title")" settings
xdotool key Return
e2e_wait_no_window "$settings_title" 5 "the settings window after Return (Start)" >/dev/null

e2e_wait_ring "$alarm_ms" "the ring at 07:30:00" >/dev/null
e2e_sleep 1
expect_laid_out "$(e2e_find_window "$e2e_dialog_title")" dialog
xdotool key Return
e2e_wait_no_window "$e2e_dialog_title" 5 "the ringing dialog after Return" >/dev/null

e2e_menu Down Down Down Return
e2e_wait_window "$about_title" 5 "the About window" >/dev/null
e2e_sleep 1
expect_laid_out "$(e2e_find_window "$about_title")" about

e2e_terminate status
((status == 0)) || e2e_fail "the program ended with status $status after SIGTERM, not 0"
