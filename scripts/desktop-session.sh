# A private desktop for running the real program: a virtual X display
# (Xvfb), a tray host (trayer), a sound server with a null output
# (PulseAudio), and folders of its own. Sourced by the end-to-end tests, the
# screenshot script and the whole-program benchmarks.
#
#   . scripts/desktop-session.sh
#   session_start            # exports DISPLAY, HOME, XDG_*, PULSE_SERVER ...
#   ...                      # run build/tockwell, xdotool, parec ...
#   session_stop             # ends everything session_start started (also on EXIT)
#
# Needs: xvfb xauth trayer xdotool x11-utils pulseaudio pulseaudio-utils;
# python3 to look at X selections; xfce4-settings and dbus-daemon for a clipboard manager.
#
# Choices, as variables set before session_start:
#   SESSION_SCREEN=WxHxD     the virtual screen (1440x900x24)
#   SESSION_TRAY=0           no tray host
#   SESSION_SOUND=0          no sound server (SESSION_SINK=0: one without any output)
#   SESSION_BUS=1            a private session bus (needs dbus-daemon): without one,
#                            DBUS_SESSION_BUS_ADDRESS is "disabled:", as on a bare X server
#   SESSION_WM=xfwm4         a window manager (needs xfwm4); none by default
# and after it, session_notifications starts a notification server (dunst, and
# dbus-bin for its record) on the bus.

session_pids=()

session_wait() { # seconds command...: polls until the command succeeds
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        ((SECONDS < deadline)) || return 1
        sleep 0.05
    done
}

session_start() {
    # From the first process on, so that a start that fails half-way cleans up too.
    trap session_stop EXIT
    SESSION_DIR=$(mktemp -d /tmp/tockwell-session.XXXXXX)
    export HOME=$SESSION_DIR/home
    export XDG_CONFIG_HOME=$HOME/.config
    export XDG_RUNTIME_DIR=$SESSION_DIR/runtime
    # With DISPLAY set, dbus-x11 would start a session bus behind our back.
    export DBUS_SESSION_BUS_ADDRESS=disabled:
    unset SESSION_MANAGER
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"

    # The server takes the first free display number itself and tells it, so
    # sessions started side by side (ctest -j) never race for one number.
    # -noreset: by default the server resets when its last client leaves, and
    # a client connecting meanwhile (trayer right after the probe) is refused.
    Xvfb -displayfd 3 -noreset -screen 0 "${SESSION_SCREEN:-1440x900x24}" -nolisten tcp \
        3>"$SESSION_DIR/display" >"$SESSION_DIR/xvfb.log" 2>&1 &
    session_pids+=($!)
    session_wait 10 grep -q '^[0-9][0-9]*$' "$SESSION_DIR/display" || { echo "Xvfb did not start" >&2; return 1; }
    DISPLAY=:$(head -n 1 "$SESSION_DIR/display")
    export DISPLAY
    session_wait 10 xdpyinfo || { echo "Xvfb did not start" >&2; return 1; }

    if [ "${SESSION_BUS:-0}" = 1 ]; then
        dbus-daemon --session --fork --print-address=3 --print-pid=4 \
            3>"$SESSION_DIR/bus.address" 4>"$SESSION_DIR/bus.pid" || { echo "dbus-daemon did not start" >&2; return 1; }
        DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$SESSION_DIR/bus.address")
        session_pids+=("$(cat "$SESSION_DIR/bus.pid")")
    fi

    case ${SESSION_WM:-} in
    "") ;;
    xfwm4)
        xfwm4 --compositor=off >"$SESSION_DIR/xfwm4.log" 2>&1 &
        session_pids+=($!)
        session_wait 10 xprop -root -notype _NET_SUPPORTING_WM_CHECK ||
            { echo "xfwm4 did not start" >&2; return 1; }
        ;;
    *)
        echo "unknown window manager: $SESSION_WM" >&2
        return 1
        ;;
    esac

    if [ "${SESSION_TRAY:-1}" = 1 ]; then
        trayer --edge top --align right --widthtype request --height 32 --transparent false \
            >"$SESSION_DIR/trayer.log" 2>&1 &
        session_pids+=($!)
        session_wait 10 xdotool search --name '^panel$' || { echo "trayer did not start" >&2; return 1; }
        # A window manager is ready once it has framed the windows that were
        # there: xfwm4 takes about a second more after it announces itself,
        # and a click meanwhile gets lost.
        if [ -n "${SESSION_WM:-}" ]; then
            session_wait 10 session_framed "$(xdotool search --name '^panel$' | head -n 1)" ||
                { echo "$SESSION_WM did not take the tray's panel" >&2; return 1; }
        fi
    fi

    if [ "${SESSION_SOUND:-1}" = 1 ]; then
        # SESSION_SINK=0: a server without any output device.
        local sink=(-L "module-null-sink sink_name=nullsink")
        [ "${SESSION_SINK:-1}" = 1 ] || sink=()
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --system=false \
            -L module-native-protocol-unix "${sink[@]}" \
            >"$SESSION_DIR/pulseaudio.log" 2>&1 &
        session_pids+=($!)
        export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native
        session_wait 10 pactl info || { echo "PulseAudio did not start" >&2; return 1; }
    fi
}

# Whether the window manager has put a window into a frame of its own.
session_framed() { # window id
    local parent
    parent=$(xwininfo -id "$1" -children | awk '/Parent window id/ { print $4 }')
    [ -n "$parent" ] && [ "$parent" != "$(xwininfo -root | awk '/Window id/ { print $4 }')" ]
}

# Whether an X selection has an owner (CLIPBOARD, CLIPBOARD_MANAGER ...).
session_selection_owned() { # selection
    python3 - "$1" <<'EOF'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XInternAtom.restype = ctypes.c_ulong
x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XGetSelectionOwner.restype = ctypes.c_ulong
display = x.XOpenDisplay(None)
sys.exit(0 if display and x.XGetSelectionOwner(display, x.XInternAtom(display, sys.argv[1].encode(), 0)) else 1)
EOF
}

# A clipboard manager that takes over what a program hands it as the program
# ends (the freedesktop CLIPBOARD_MANAGER protocol): the Xfce settings
# daemon, on a D-Bus of its own for its settings store.
session_clipboard_manager() {
    dbus-daemon --session --nofork --print-address=3 3>"$SESSION_DIR/bus" >"$SESSION_DIR/bus.log" 2>&1 &
    session_pids+=($!)
    session_wait 10 grep -q . "$SESSION_DIR/bus" || { echo "the session bus did not start" >&2; return 1; }
    # No accessibility bus: it would start helpers of its own.
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$SESSION_DIR/bus") NO_AT_BRIDGE=1 GTK_A11Y=none \
        xfsettingsd --disable-wm-check >"$SESSION_DIR/xfsettingsd.log" 2>&1 &
    session_pids+=($!)
    session_wait 10 session_selection_owned CLIPBOARD_MANAGER ||
        { echo "the clipboard manager did not start" >&2; return 1; }
}

session_stop() {
    local pid
    for pid in "${session_pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${session_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    session_pids=()
    # What the private bus started on demand (at-spi for the toolkits'
    # accessibility, xfconfd for xfwm4) lives on after it; it is known by the
    # session's own runtime folder in its environment.
    if [ -n "${SESSION_DIR:-}" ] && [ "${SESSION_BUS:-0}" = 1 ]; then
        for pid in $(pgrep -u "$(id -u)" .); do
            ((pid == $$ || pid == BASHPID)) && continue
            grep -qzx "XDG_RUNTIME_DIR=$SESSION_DIR/runtime" "/proc/$pid/environ" 2>/dev/null && kill "$pid" 2>/dev/null
        done
    fi
    [ -n "${SESSION_DIR:-}" ] && rm -rf "$SESSION_DIR"
    SESSION_DIR=
}

# ---- Driving the program in the session.

# Writes a preferences file as the program writes it.
session_write_prefs() { # time [sound [snooze]]
    mkdir -p "$XDG_CONFIG_HOME/tockwell"
    printf '%s\n' "Tockwell Prefs" $'-----------------\r' "Version: 2022/3" "Visits: 5" "Last: 5.3.2024,07:00" \
        "Windows: WA00000000" "Time: $1" "Sound: ${2:-Siren}" "Snooze: ${3:-5}" "/*" \
        >"$XDG_CONFIG_HOME/tockwell/Tockwell Prefs"
}

# The program's docked icon: the window named "Tockwell" inside trayer's "panel".
session_icon() {
    xwininfo -root -tree 2>/dev/null | awk '
        /"panel": \(/ { depth = match($0, /[^ ]/); inside = 1; next }
        inside { if (match($0, /[^ ]/) <= depth) inside = 0
                 else if ($0 ~ /"Tockwell": \("tockwell"/) { print $1; exit } }'
}

session_geometry() { # window id: prints "x y width height"
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                              /^  Width/ {w=$NF} /^  Height/ {h=$NF} END {print x, y, w, h}'
}

# The open tray menu: a top-level window of the program bigger than Qt's 1x1 helpers.
session_menu() {
    xwininfo -root -children | awk '/^ +0x[0-9a-f]+ "Tockwell": \("tockwell"/ && $0 !~ / 1x1\+/ {print $1; exit}'
}

# Opens the tray menu with a left click on the icon.
session_open_menu() {
    local x y w h
    read -r x y w h < <(session_geometry "$(session_icon)")
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
    session_wait 5 session_menu || { echo "the menu did not open" >&2; return 1; }
    sleep 0.3 # the menu takes the keyboard a moment after it shows
}

# Picks an entry of the open menu with the keyboard: the menu grabs it, and
# Down skips the disabled status line.
session_pick() { # number of Down presses
    local keys=() i
    for ((i = 0; i < $1; i++)); do keys+=(Down); done
    xdotool key "${keys[@]}" Return
}

# ---- Desktop notifications: a notification server on the session's bus
# (SESSION_BUS=1), what it was asked, and its buttons.

# Starts dunst. Its context menu (a click on a notification, or
# session_notification_click) picks the button that session_notification_click
# names, as a user picks it from the menu; every call to and signal of the
# notification service is recorded for session_notification_request.
session_notifications() {
    mkdir -p "$SESSION_DIR/dunst"
    cat >"$SESSION_DIR/dunst/pick" <<'PICK'
#!/bin/sh
# dunst's menu program: the menu's lines ("#Stop (Alarm 07:30) [2,stop]") come
# on stdin; prints the one for the button named in the file "choice".
grep -m 1 -F ",$(cat "$(dirname "$0")/choice")]"
PICK
    chmod +x "$SESSION_DIR/dunst/pick"
    printf 'stop\n' >"$SESSION_DIR/dunst/choice"
    printf '[global]\n    dmenu = %s\n    mouse_left_click = context\n' "$SESSION_DIR/dunst/pick" \
        >"$SESSION_DIR/dunst/dunstrc"
    dbus-monitor "type='method_call',interface='org.freedesktop.Notifications'" \
        "type='signal',interface='org.freedesktop.Notifications'" >"$SESSION_DIR/notifications.log" 2>&1 &
    session_pids+=($!)
    dunst -config "$SESSION_DIR/dunst/dunstrc" >"$SESSION_DIR/dunst.log" 2>&1 &
    session_pids+=($!)
    # Asked without starting one: the bus would start the installed dunst on the first call to the service.
    session_wait 10 session_has_owner org.freedesktop.Notifications || { echo "dunst did not start" >&2; return 1; }
}

session_has_owner() { # bus name
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" | grep -q 'boolean true'
}

# How many notifications are on the screen.
session_notification_count() { dunstctl count displayed; }

# The last notification asked for, one "name=value" a line: app, replaces,
# icon, summary, body, actions (key,label,key,label...), urgency, timeout.
session_notification_request() {
    awk '
        /member=Notify$/ { n = 0; depth = 0; actions = ""; urgency = ""; hint = ""; record = 1; next }
        /^(method call|signal|method return|error) / { record = 0 }
        !record { next }
        /^   (string|uint32|int32) / && depth == 0 {
            value = $0; sub(/^   [a-z0-9]+ /, "", value); gsub(/^"|"$/, "", value)
            field[n++] = value
            next
        }
        /^   array \[/ { depth = 1; n++; next }
        depth && /^   \]/ { depth = 0; next }
        depth && n == 6 && /^      string / { v = $0; sub(/^ *string "/, "", v); sub(/"$/, "", v)
                                             actions = actions (actions == "" ? "" : ",") v; next }
        depth && /string "urgency"/ { hint = "urgency"; next }
        depth && hint == "urgency" && /variant/ { urgency = $NF; hint = ""; next }
        END {
            if (!(0 in field)) exit 1
            printf "app=%s\nreplaces=%s\nicon=%s\nsummary=%s\nbody=%s\nactions=%s\nurgency=%s\ntimeout=%s\n",
                   field[0], field[1], field[2], field[3], field[4], actions, urgency, field[7]
        }' "$SESSION_DIR/notifications.log"
}

# How often the notification service was asked or told something
# ("Notify", "CloseNotification", "ActionInvoked", "NotificationClosed").
session_notification_calls() { # member
    grep -c "member=$1\$" "$SESSION_DIR/notifications.log"
}

# Picks a button ("stop", "snooze", "default") of the notifications on the
# screen from dunst's menu; with a position ("X Y"), by a real click there.
session_notification_click() { # key [x y]
    printf '%s\n' "$1" >"$SESSION_DIR/dunst/choice"
    if [ $# -ge 3 ]; then
        xdotool mousemove --sync "$2" "$3" click 1
    else
        dunstctl context
    fi
}

# The user closes the topmost notification.
session_notification_dismiss() { dunstctl close; }

# dunst's window on the screen (X11), while it shows a notification.
session_notification_window() {
    xwininfo -root -children | awk '/"Dunst": \("Dunst" "Dunst"\)/ && $0 !~ / [0-9]+x1\+/ {print $1; exit}'
}
