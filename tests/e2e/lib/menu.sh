# The program's icon in the tray and its menu. In trayer the icon is the
# program's own XEmbed window and the menu its own QMenu, driven by
# keyboard; XFCE's panel and waybar draw the StatusNotifierItem's picture
# and the exported menu themselves, so those are found on a screenshot.

# A program's docked icon in trayer's "panel", by the instance name of its
# window class (the program's, "tockwell", by default); false while there is none.
e2e_icon() { # [instance]
    xwininfo -root -tree 2>/dev/null | awk -v instance="(\"${1:-tockwell}\"" '
        /"panel": \(/ { depth = match($0, /[^ ]/); inside = 1; next }
        inside { if (match($0, /[^ ]/) <= depth) inside = 0
                 else if (index($0, ": " instance)) { print $1; found = 1; exit } }
        END { exit !found }'
}

e2e_docked() { [ -n "$(e2e_icon)" ]; }

# How many icons of the program trayer's panel holds.
e2e_icon_count() {
    xwininfo -root -tree 2>/dev/null | awk '
        /"panel": \(/ { depth = match($0, /[^ ]/); inside = 1; next }
        inside { if (match($0, /[^ ]/) <= depth) inside = 0
                 else if ($0 ~ /"Tockwell": \("tockwell"/) n++ }
        END { print n + 0 }'
}

e2e_wait_docked() {
    e2e_until 15 e2e_docked || {
        e2e_running || e2e_fail "the program ended before its icon docked"
        e2e_fail "the icon did not dock in the tray within 15 s"
    }
    local icon
    icon=$(e2e_icon)
    # Under a window manager the tray's panel grows to take the icon only once
    # the manager has answered; a click before then would miss the icon.
    if [ -n "${SESSION_WM:-}" ]; then
        e2e_until 5 e2e_icon_settled "$icon" || e2e_fail "the icon kept moving in the tray"
    fi
    e2e_log "the icon docked in the tray ($icon)"
}

# The icon stands where it stood a moment ago.
e2e_icon_settled() { # window id
    local before
    before=$(window_geometry "$1")
    sleep 0.2
    [ "$(window_geometry "$1")" = "$before" ]
}

# A program's open tray menu: a top-level window of it bigger than Qt's 1x1
# and 3x3 helpers; false while there is none.
e2e_menu_window() { # [instance]
    xwininfo -root -children | awk -v instance="(\"${1:-tockwell}\"" '
        index($0, ": " instance) && $0 !~ / 1x1\+/ && $0 !~ / 3x3\+/ { print $1; found = 1; exit }
        END { exit !found }'
}

# ---- Pop-ups of the program's own: menus and lists.

# The first of the program's windows that is not among `before`.
e2e_new_window() { # before
    comm -13 <(echo "$1") <(e2e_visible_windows) | head -n 1
}

e2e_new_window_shown() { [ -n "$(e2e_new_window "$1")" ]; }

# Clicks at a point of a window, waits for the pop-up the click opens (a menu
# or a pop-up's list) and prints its id.
e2e_popup_open() { # window x y
    local before popup
    before=$(e2e_visible_windows)
    e2e_click_in "$1" "$2" "$3"
    e2e_until 5 e2e_new_window_shown "$before" || return 1
    popup=$(e2e_new_window "$before")
    # A pop-up takes the keyboard a moment after it shows, and nothing tells
    # from outside when; keys typed before then would go to the window below.
    sleep 0.2
    echo "$popup"
}

# Clicks at a point of a window and types `keys` into the pop-up the click
# opens, then waits for the pop-up to close.
e2e_popup_keys() { # window x y what keys...
    local window=$1 x=$2 y=$3 what=$4 popup
    shift 4
    popup=$(e2e_popup_open "$window" "$x" "$y") || e2e_fail "a click opened no $what"
    xdotool key --delay 40 "$@"
    e2e_until 5 e2e_window_closed "$popup" || e2e_fail "the $what stayed open after: $*"
}

e2e_window_closed() { ! e2e_visible_windows | grep -qx "$1"; }

# Opens the tray menu with a left click in the middle of the icon; prints the menu's id.
e2e_open_menu() {
    local icon x y w h
    icon=$(e2e_icon) || return 1
    read -r x y w h < <(window_geometry "$icon")
    e2e_popup_open "$icon" $((w / 2)) $((h / 2))
}

# Opens the tray menu and picks an entry with the keyboard (Down skips the
# disabled status line).
e2e_menu() { # keys...
    local icon x y w h
    icon=$(e2e_icon)
    [ -n "$icon" ] || e2e_fail "no icon in the tray to open the menu from"
    read -r x y w h < <(window_geometry "$icon")
    e2e_popup_keys "$icon" $((w / 2)) $((h / 2)) "tray menu" "$@"
}

# ---- The icon's picture.

# The tray icon's rectangle, "x y width height"; false while there is none.
e2e_tray_icon_rect() {
    [ "$SESSION_HOST" = trayer ] && {
        window_geometry_of e2e_icon
        return
    }
    e2e_sni_registered || return 1
    local shot=$e2e_dir/screen.png width x y w h
    session_screenshot "$shot" || return 1
    # What stands out from the panel at the right end of the panel along the
    # top, where the tray is: the icon (and the button the tray draws it on).
    width=$(identify -format '%w' "$shot")
    read -r x y w h < <(e2e_box_in "$shot" -crop "240x30+$((width - 240))+0" +repage -fuzz 12%) || return 1
    ((w >= 8 && w <= 48 && h >= 8 && h <= 30)) && echo "$((width - 240 + x)) $y $w $h"
}

e2e_tray_icon_shown() { e2e_tray_icon_rect >/dev/null; }
e2e_tray_icon_gone() { ! e2e_tray_icon_shown; }

# The bounding box of what differs from the corners of a picture, after
# ImageMagick's `options`: "x y width height"; false when there is none.
e2e_box_in() { # picture options...
    local picture=$1 box
    shift
    box=$(convert "$picture" "$@" -format '%@' info: 2>/dev/null)
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    echo "${BASH_REMATCH[3]} ${BASH_REMATCH[4]} ${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
}

# The program's connection on the session bus (":1.42"), which its item
# registers by: the owner of the item's well-known name.
e2e_item_connection() {
    "${session_run[@]}" gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.GetNameOwner "org.kde.StatusNotifierItem-$e2e_pid-1" 2>/dev/null |
        grep -o ":[0-9.]*[0-9]"
}

# The program's item is registered with the desktop's StatusNotifierWatcher.
e2e_sni_registered() {
    local owner
    owner=$(e2e_item_connection) || return 1
    [[ $(session_sni_property RegisteredStatusNotifierItems) == *"$owner"[/@\']* ]]
}

# Waits for the icon to show in the tray and prints its rectangle.
e2e_wait_tray_icon() { # seconds what
    local deadline=$(($(e2e_now_ms) + $1 * 1000)) rect
    until rect=$(e2e_tray_icon_rect); do
        e2e_running || e2e_fail "the program ended before its icon showed"
        (($(e2e_now_ms) < deadline)) || e2e_fail "$2: no icon in the tray within $1 s"
        sleep 0.02
    done
    e2e_log "$2: the icon is in the tray at $rect" >&2
    echo "$rect"
}

# The pixels of a rectangle of the screen (by default the docked icon's), as a checksum.
e2e_icon_picture() { # ["x y width height"]
    local rect=${1:-} shot=$e2e_dir/screen.png x y w h
    [ -n "$rect" ] || rect=$(window_geometry "$(e2e_icon)")
    read -r x y w h <<<"$rect"
    if [ "$SESSION_HOST" = sway ]; then
        session_screenshot "$shot" && convert "$shot" -crop "${w}x$h+$x+$y" +repage rgb:- | md5sum
    else
        # Straight from the X server: no picture of the whole screen written and read again.
        import -window root -crop "${w}x$h+$x+$y" +repage rgb:- 2>/dev/null | md5sum
    fi
}

# Starts the program with its clock reading `start` (at `speed`), switches the
# alarm on, and checks that `alarm` is still more than a second away, so that
# the ring can be seen.
e2e_start_armed() { # start alarm [speed]
    e2e_start_program "$1" "${3:-1}"
    e2e_wait_docked
    e2e_switch_on
    (($(e2e_now_ms) < $(e2e_real_ms_of "$2") - 1000)) ||
        e2e_fail "the alarm was switched on too late to see the ring (a slow start?)"
}

e2e_icon_picture_not() { [ "$(e2e_icon_picture)" != "$1" ]; }

# Picks "Start alarm clock!" and waits for the icon to show the alarm is on.
e2e_switch_on() {
    local idle
    idle=$(e2e_icon_picture)
    e2e_log "picking \"Start alarm clock!\" from the tray menu"
    e2e_menu Down Down Return
    e2e_until 3 e2e_icon_picture_not "$idle" || e2e_fail "the tray icon did not change: the alarm did not switch on"
    e2e_log "the icon shows the alarm on"
}

# ---- The menu that a desktop's tray draws.

# The open menu: the program's QMenu (XEmbed) or the tray's own drawing of
# the exported menu, whose background is the only white on these desktops.
# Prints "x y width height".
e2e_tray_menu_rect() {
    # The program's own menu, where the tray asks it to open it.
    [ "$SESSION_HOST" = trayer ] || [ "$SESSION_HOST" = lxqt ] && {
        window_geometry_of e2e_menu_window
        return
    }
    local shot=$e2e_dir/screen.png x y w h
    session_screenshot "$shot" || return 1
    read -r x y w h < <(e2e_box_in "$shot" -alpha off -fill black +opaque white) || return 1
    ((w >= 40 && h >= 40)) && echo "$x $y $w $h"
}

e2e_tray_menu_open() { e2e_tray_menu_rect >/dev/null; }
e2e_tray_menu_closed() { ! e2e_tray_menu_open; }

# The vertical middle of each line of text in the open menu, top to bottom:
# the entries, the disabled one included; separators hold no text.
e2e_tray_menu_lines() { # menu rectangle
    local x y w h shot=$e2e_dir/screen.png
    read -r x y w h <<<"$1"
    session_screenshot "$shot" || return 0
    # Rows with dark pixels, gathered into lines: accents and descenders
    # leave a row or two blank within a line, never five. What most rows
    # hold, those between the lines (a border, a shadow), is the baseline.
    convert "$shot" -crop "${w}x$h+$x+$y" +repage -colorspace gray -threshold 65% -negate \
        -scale "1x$h!" -depth 8 txt:- 2>/dev/null | awk -v top="$y" '
        /^0,/ { split($1, at, /[,:]/); v = $2; gsub(/[()]/, "", v); value[at[2]] = v + 0; rows = at[2] + 1 }
        END {
            for (r = 0; r < rows; r++) if (++seen[value[r]] > most) { most = seen[value[r]]; low = value[r] }
            first = -1
            for (r = 0; r < rows; r++) {
                if (value[r] <= low + 3) continue
                if (first >= 0 && r - last > 4) { if (last - first >= 4) print top + int((first + last) / 2); first = -1 }
                if (first < 0) first = r
                last = r
            }
            if (first >= 0 && last - first >= 4) print top + int((first + last) / 2)
        }'
}
