# The program's windows on an X display: where they are, waiting for them,
# clicking into them, and reading message boxes.

window_geometry() { # window id: prints "x y width height", x and y on the screen
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                              /^  Width/ {w=$NF} /^  Height/ {h=$NF} END {print x, y, w, h}'
}

# The geometry of the window a command prints; false when it prints none.
window_geometry_of() { # command...
    local id
    id=$("$@") && [ -n "$id" ] && window_geometry "$id"
}

# Whether two rectangles "x y w h" meet, or come within `gap` pixels of each other.
e2e_rects_meet() { # a b gap
    local ax ay aw ah bx by bw bh
    read -r ax ay aw ah <<<"$1"
    read -r bx by bw bh <<<"$2"
    ((ax - $3 < bx + bw && bx - $3 < ax + aw && ay - $3 < by + bh && by - $3 < ay + ah))
}

e2e_click_in() { # window x y: a click at a point of the window's client area
    local x y w h
    read -r x y w h < <(window_geometry "$1")
    e2e_pointer_to $((x + $2)) $((y + $3))
    xdotool click 1
}

# Moves the pointer to a point of the screen and waits until it is there.
# (xdotool's --sync waits for a motion, which a move to where the pointer
# already is never makes: it would hang there for many seconds.)
e2e_pointer_to() { # x y
    [ "$(xdotool getmouselocation | cut -d ' ' -f 1-2)" = "x:$1 y:$2" ] || xdotool mousemove --sync "$1" "$2"
}

# ---- Where the controls of the program's windows lie.

# The program's own layout of its settings window or ringing dialog, as
# widget_positions prints it (one line a control: "NAME X Y WIDTH HEIGHT" in
# the client area, after "window WIDTH HEIGHT"). Made once per case.
e2e_layout() { # settings|dialog
    local file=$e2e_dir/layout-$1.txt
    local tool=${TOCKWELL_WIDGET_POSITIONS:-$(dirname "$e2e_program")/tests/e2e/widget_positions}
    if [ ! -s "$file" ]; then
        QT_QPA_PLATFORM=offscreen "$tool" "$1" >"$file.new" 2>"$e2e_dir/layout-$1.err" ||
            e2e_fail "widget_positions did not lay out the $1 window: $(cat "$e2e_dir/layout-$1.err")"
        mv "$file.new" "$file"
    fi
    cat "$file"
}

# Where control `name` lies in the client area of `window`, the settings
# window or the ringing dialog on the screen: "x y width height". The window
# must have the size the layout gave it, or its controls could lie elsewhere.
e2e_control_rect() { # window settings|dialog name
    local layout x y w h laid_out
    layout=$(e2e_layout "$2") || return 1
    read -r x y w h < <(window_geometry "$1")
    laid_out=$(awk '$1 == "window" { print $2 "x" $3 }' <<<"$layout")
    [ "${w}x$h" = "$laid_out" ] ||
        e2e_fail "the $2 window is ${w}x$h on the screen but $laid_out as laid out: its controls may lie elsewhere"
    awk -v name="$3" '$1 == name { print $2, $3, $4, $5; found = 1 } END { exit !found }' <<<"$layout" ||
        e2e_fail "the $2 window has no control $3"
}

# The middle of control `name` in the client area of `window`: "x y".
e2e_control_centre() { # window settings|dialog name
    local x y w h
    read -r x y w h < <(e2e_control_rect "$@") || return 1
    echo "$((x + w / 2)) $((y + h / 2))"
}

e2e_visible_windows() { xdotool search --onlyvisible --class '^tockwell$' 2>/dev/null | sort; }

e2e_find_window() { # name-regex
    xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1
}

# Waits for a window and prints when it was seen: the start of the poll that
# found it (it may have come during that poll).
e2e_wait_window() { # name-regex seconds description
    local deadline=$(($(e2e_now_ms) + $2 * 1000)) seen
    while :; do
        seen=$(e2e_now_ms)
        [ -n "$(e2e_find_window "$1")" ] && break
        ((seen < deadline)) || e2e_fail "$3 did not appear within $2 s"
        e2e_running || e2e_fail "the program ended while waiting for $3"
        sleep 0.02
    done
    echo "$seen"
}

# Waits until no window matches and prints when it was seen gone: the end of
# the poll that found it gone (it went before then).
e2e_wait_no_window() { # name-regex seconds description
    local deadline=$(($(e2e_now_ms) + $2 * 1000))
    while :; do
        if [ -z "$(e2e_find_window "$1")" ]; then
            e2e_now_ms
            return 0
        fi
        (($(e2e_now_ms) < deadline)) || e2e_fail "$3 was still open after $2 s"
        sleep 0.02
    done
}

# ---- Message boxes.

# A message box: a top-level window titled "Tockwell", larger than the tray
# icon of the same name. Prints its id.
e2e_message_box() {
    local id x y w h
    for id in $(xdotool search --onlyvisible --name '^Tockwell$' 2>/dev/null); do
        read -r x y w h < <(window_geometry "$id")
        ((w > 100 && h > 50)) && {
            echo "$id"
            return 0
        }
    done
    return 1
}

# Waits for a message box.
e2e_wait_message_box() { # seconds what
    e2e_until "$1" e2e_message_box || {
        e2e_running || e2e_fail "the program ended without showing $2"
        e2e_fail "$2 did not appear within $1 s"
    }
    local box x y w h
    box=$(e2e_message_box)
    read -r x y w h < <(window_geometry "$box")
    e2e_log "$2: a box titled \"$(xprop -id "$box" _NET_WM_NAME | sed 's/^[^"]*"//; s/"$//')\" appeared, ${w}x$h"
}

# Prints the first line of the message box's text (needs xclip). The text
# can be selected with the mouse; a triple click selects its first line,
# which X then offers as the primary selection. The click goes to the middle
# of the box, 17 pixels down: the top line of text, below Qt's margin.
e2e_box_first_line() {
    local box x y w h
    box=$(e2e_message_box) || return 1
    read -r x y w h < <(window_geometry "$box")
    e2e_click_in "$box" $((w / 2)) 17
    xdotool click --repeat 2 --delay 60 1
    e2e_until 3 e2e_selection_made || return 1
    timeout 2 xclip -o -selection primary | head -n 1
}

e2e_selection_made() { [ -n "$(timeout 2 xclip -o -selection primary 2>/dev/null)" ]; }

# Waits for a message box and checks its first line.
e2e_expect_box() { # seconds first-line
    e2e_wait_message_box "$1" "a message box"
    e2e_expect_box_line "$2"
}

# Checks the first line of the message box on the screen.
e2e_expect_box_line() { # first-line
    local line
    line=$(e2e_box_first_line) || e2e_fail "the box's text could not be selected"
    e2e_log "the box's first line reads: $line"
    [ "$line" = "$1" ] || e2e_fail "the message box does not begin with \"$1\""
}

# ---- The ringing dialog (its title and the bounds of its time, e2e_dialog_title
# and e2e_ring_*_ms, are among the run-wide settings in harness.sh).

# Waits for the ringing dialog, due at the start of a second: at expected_ms,
# or at the latest at latest_ms when the due second is known only that
# closely. Prints when it was seen (as e2e_wait_window).
e2e_wait_ring() { # expected_ms what [latest_ms]
    local earliest=$1 what=$2 latest=${3:-$1} ring_ms
    ring_ms=$(e2e_wait_window "$e2e_dialog_title" $(((latest - $(e2e_now_ms)) / 1000 + 5)) "the ringing dialog ($what)") ||
        e2e_fail
    local early=$((earliest - ring_ms)) late=$((ring_ms - latest))
    e2e_log "$what: the dialog \"(Timer elapsed)\" appeared at $(e2e_fake_text "$ring_ms")" >&2
    ((early <= e2e_ring_early_ms)) || e2e_fail "$what came $early ms before its second"
    ((late <= e2e_ring_late_ms)) || e2e_fail "$what came $late ms after its second began"
    echo "$ring_ms"
}

# Snooze in the ringing dialog, which has the keyboard: Stop holds the focus
# when it shows, Tab moves it to Snooze, and Space presses that (Return would
# press the default button, Stop).
e2e_dialog_snooze() {
    xdotool key --delay 40 Tab space
}
