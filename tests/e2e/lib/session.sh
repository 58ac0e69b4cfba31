# The desktop session: a private desktop for running the real program, with a
# display, a tray, a session bus, a sound server with a null output
# (PulseAudio), and folders of its own. The real desktops' trays are in hosts.sh.
#
# The desktop, by SESSION_HOST:
#   trayer (default)  Xvfb and trayer, the plain XEmbed tray; no session bus
#                     unless SESSION_BUS=1 (a bus without a StatusNotifierWatcher)
#   xfce              Xvfb, xfwm4 and XFCE's panel with its tray, which shows
#                     StatusNotifierItems (and XEmbed icons); a session bus
#   lxqt              Xvfb, openbox and LXQt's panel with its StatusNotifierItem
#                     tray, which asks the program to open its own menu; a session bus
#   sway              sway on a headless output and waybar's tray, which shows
#                     StatusNotifierItems only; Wayland clients; a session bus.
#                     sway refuses to run as root: then every client of the
#                     session runs as the user $SESSION_USER, by "${session_run[@]}"
# Further choices, as variables set before session_start:
#   SESSION_SCREEN=WxHxD     the virtual screen (1440x900x24)
#   SESSION_TRAY=0           the desktop without its tray (session_tray_start later)
#   SESSION_SOUND=0          no sound server (SESSION_SINK=0: one without any output)
#   SESSION_BUS=1            trayer with a private session bus: without one,
#                            DBUS_SESSION_BUS_ADDRESS is "disabled:", as on a bare X server
#   SESSION_WM=xfwm4         trayer under a window manager (xfwm4); none by default
# and after it, session_notifications starts a notification server (dunst, and
# dbus-bin for its record) on the bus.
#
# Needs: xvfb xauth trayer xdotool x11-utils imagemagick pulseaudio pulseaudio-utils;
# for xfce: xfce4-panel xfwm4 xfconf dbus libglib2.0-bin; for lxqt: lxqt-panel openbox; for sway: sway waybar grim
# jq dbus libglib2.0-bin libwayland-dev gcc (the pointer is built from source);
# python3 to look at X selections; xfce4-settings and dbus-daemon for a clipboard manager.

session_start() {
    # From the first process on, so that a start that fails half-way cleans up too.
    trap session_stop EXIT
    SESSION_HOST=${SESSION_HOST:-trayer}
    SESSION_DIR=$(mktemp -d /tmp/tockwell-session.XXXXXX)
    export HOME=$SESSION_DIR/home
    export XDG_CONFIG_HOME=$HOME/.config
    export XDG_RUNTIME_DIR=$SESSION_DIR/runtime
    # With DISPLAY set, dbus-x11 would start a session bus behind our back.
    export DBUS_SESSION_BUS_ADDRESS=disabled:
    unset SESSION_MANAGER DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_CURRENT_DESKTOP
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    session_run=()

    case $SESSION_HOST in
    trayer)
        session_x11 || return 1
        if [ "${SESSION_BUS:-0}" = 1 ]; then session_bus || return 1; fi
        case ${SESSION_WM:-} in
        "") ;;
        xfwm4)
            session_spawn xfwm4 xfwm4 --compositor=off
            e2e_until 10 xprop -root -notype _NET_SUPPORTING_WM_CHECK ||
                { echo "xfwm4 did not start" >&2; return 1; }
            ;;
        *)
            echo "unknown window manager: $SESSION_WM" >&2
            return 1
            ;;
        esac
        ;;
    xfce)
        session_x11 || return 1
        session_bus || return 1
        session_xfce_setup
        session_spawn xfwm4 xfwm4 --compositor=off
        e2e_until 10 xprop -root _NET_SUPPORTING_WM_CHECK || { echo "xfwm4 did not start" >&2; return 1; }
        ;;
    lxqt)
        session_x11 || return 1
        session_bus || return 1
        export XDG_CURRENT_DESKTOP=LXQt
        # One panel along the top with only the StatusNotifierItem tray, at its right end.
        mkdir -p "$XDG_CONFIG_HOME/lxqt"
        cp "$e2e_lib/../lxqt/panel.conf" "$XDG_CONFIG_HOME/lxqt/"
        session_spawn openbox openbox
        e2e_until 10 xprop -root _NET_SUPPORTING_WM_CHECK || { echo "openbox did not start" >&2; return 1; }
        ;;
    sway)
        session_sway || return 1
        ;;
    gnome)
        . "$e2e_lib/gnome.sh" && session_gnome || return 1
        ;;
    kde-x11 | kde-wayland)
        session_kde || return 1
        ;;
    *)
        echo "no desktop called $SESSION_HOST" >&2
        return 1
        ;;
    esac

    if [ "${SESSION_TRAY:-1}" = 1 ]; then
        session_tray_start || return 1
    fi

    if [ "${SESSION_SOUND:-1}" = 1 ]; then
        session_sound_start || { echo "PulseAudio did not start" >&2; return 1; }
    fi
}

# Starts the session's sound server (again, after it was killed, or late)
# and waits until it answers; SESSION_SINK=0: a server without any output device.
session_sound_start() {
    local sink=(-L "module-null-sink sink_name=nullsink")
    [ "${SESSION_SINK:-1}" = 1 ] || sink=()
    session_spawn pulseaudio pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --system=false \
        -L module-native-protocol-unix "${sink[@]}"
    export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native
    e2e_until 10 "${session_run[@]}" pactl info
}

# Starts a process of the session in the background, as the session's user;
# its output goes to SESSION_DIR/NAME.log. Its id is in $! afterwards, as
# after any command started with &.
session_spawn() { # name command...
    local name=$1
    shift
    ("${session_run[@]}" "$@" >"$SESSION_DIR/$name.log" 2>&1) &
    session_pids+=("$!")
}

# A process the case started that ends with the session.
session_adopt() { # pid...
    session_pids+=("$@")
}

session_x11() {
    # The server takes the first free display number itself and tells it, so
    # sessions started side by side (ctest -j) never race for one number.
    # -noreset: by default the server resets when its last client leaves, and
    # a client connecting meanwhile (trayer right after the probe) is refused.
    Xvfb -displayfd 3 -noreset -screen 0 "${SESSION_SCREEN:-1440x900x24}" -nolisten tcp \
        3>"$SESSION_DIR/display" >"$SESSION_DIR/xvfb.log" 2>&1 &
    session_pids+=($!)
    e2e_until 10 grep -q '^[0-9][0-9]*$' "$SESSION_DIR/display" || { echo "Xvfb did not start" >&2; return 1; }
    DISPLAY=:$(head -n 1 "$SESSION_DIR/display")
    export DISPLAY
    e2e_until 10 xdpyinfo || { echo "Xvfb did not start" >&2; return 1; }
}

# A session bus of the session's own. Programs it starts on demand (XFCE's
# settings daemon) are its children and end with the session.
session_bus() {
    "${session_run[@]}" dbus-daemon --session --fork --print-address=3 --print-pid=4 \
        3>"$SESSION_DIR/bus.address" 4>"$SESSION_DIR/bus.pid" || { echo "dbus-daemon did not start" >&2; return 1; }
    session_bus_pid=$(cat "$SESSION_DIR/bus.pid")
    DBUS_SESSION_BUS_ADDRESS=$(cat "$SESSION_DIR/bus.address")
    export DBUS_SESSION_BUS_ADDRESS
}

# Starts the desktop's tray and waits until it takes icons.
session_tray_start() {
    case $SESSION_HOST in
    trayer)
        session_spawn trayer trayer --edge top --align right --widthtype request --height 32 --transparent false
        session_tray_pid=$!
        e2e_until 10 xdotool search --name '^panel$' || { echo "trayer did not start" >&2; return 1; }
        # A window manager is ready once it has framed the windows that were
        # there: xfwm4 takes about a second more after it announces itself,
        # and a click meanwhile gets lost.
        if [ -n "${SESSION_WM:-}" ]; then
            e2e_until 10 session_framed "$(xdotool search --name '^panel$' | head -n 1)" ||
                { echo "$SESSION_WM did not take the tray's panel" >&2; return 1; }
        fi
        ;;
    xfce)
        session_spawn xfce4-panel xfce4-panel
        session_tray_pid=$!
        e2e_until 15 session_sni_host || { echo "XFCE's tray did not start" >&2; return 1; }
        ;;
    lxqt)
        session_spawn lxqt-panel lxqt-panel
        session_tray_pid=$!
        e2e_until 15 session_sni_host || { echo "LXQt's panel did not start" >&2; return 1; }
        ;;
    sway)
        session_spawn waybar waybar
        session_tray_pid=$!
        e2e_until 15 session_sni_host || { echo "waybar's tray did not start" >&2; return 1; }
        ;;
    kde-*)
        session_kde_tray_start || return 1
        ;;
    esac
}

# Ends the tray, as when the panel crashes or is restarted, and waits until it is gone.
session_tray_stop() {
    [ -n "$session_tray_pid" ] || return 0
    kill "$session_tray_pid" 2>/dev/null
    wait "$session_tray_pid" 2>/dev/null
    local pid kept=()
    for pid in "${session_pids[@]}"; do
        [ "$pid" = "$session_tray_pid" ] || kept+=("$pid")
    done
    session_pids=("${kept[@]}")
    session_tray_pid=
    case $SESSION_HOST in
    trayer) e2e_until 10 sh -c '! xdotool search --name "^panel\$"' ;;
    *) e2e_until 10 sh -c '! "$@"' - "${session_run[@]}" gdbus call --session --dest org.freedesktop.DBus \
        --object-path /org/freedesktop/DBus --method org.freedesktop.DBus.GetNameOwner org.kde.StatusNotifierWatcher ;;
    esac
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
    e2e_until 10 grep -q . "$SESSION_DIR/bus" || { echo "the session bus did not start" >&2; return 1; }
    # No accessibility bus: it would start helpers of its own.
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$SESSION_DIR/bus") NO_AT_BRIDGE=1 GTK_A11Y=none \
        xfsettingsd --disable-wm-check >"$SESSION_DIR/xfsettingsd.log" 2>&1 &
    session_pids+=($!)
    e2e_until 10 session_selection_owned CLIPBOARD_MANAGER ||
        { echo "the clipboard manager did not start" >&2; return 1; }
}

session_stop() {
    local pid
    # Programs the bus started on demand, then what we started, newest first.
    if [ -n "$session_bus_pid" ]; then
        for pid in $(ps -o pid= --ppid "$session_bus_pid" 2>/dev/null); do
            kill "$pid" 2>/dev/null
        done
        kill "$session_bus_pid" 2>/dev/null
        session_bus_pid=
    fi
    for ((i = ${#session_pids[@]} - 1; i >= 0; i--)); do
        [ -n "${session_pids[i]}" ] && kill "${session_pids[i]}" 2>/dev/null
    done
    for pid in "${session_pids[@]}"; do
        [ -n "$pid" ] && wait "$pid" 2>/dev/null
    done
    session_pids=()
    session_tray_pid=
    # What the private bus started on demand (at-spi for the toolkits'
    # accessibility, xfconfd for xfwm4) lives on after it; it is known by the
    # session's own runtime folder in its environment.
    if [ -n "${SESSION_DIR:-}" ] && { [ "${SESSION_BUS:-0}" = 1 ] || [ "${SESSION_HOST:-trayer}" != trayer ]; }; then
        for pid in $(pgrep -u "$(id -u)" .); do
            ((pid == $$ || pid == BASHPID)) && continue
            grep -qzx "XDG_RUNTIME_DIR=$SESSION_DIR/runtime" "/proc/$pid/environ" 2>/dev/null && kill "$pid" 2>/dev/null
        done
    fi
    [ -n "${SESSION_DIR:-}" ] && rm -rf "$SESSION_DIR"
    SESSION_DIR=
    return 0
}

# ---- Looking at and pointing into the session, whatever the desktop.

session_screenshot() { # file
    if [ "$SESSION_HOST" = gnome ]; then
        gnome_screenshot "$(readlink -f "$(dirname "$1")")/$(basename "$1")"
    elif [ "$SESSION_HOST" = kde-wayland ]; then
        kde_screenshot "$1"
    elif [ "$SESSION_HOST" = sway ]; then
        "${session_run[@]}" grim "$XDG_RUNTIME_DIR/screenshot.png" && cp "$XDG_RUNTIME_DIR/screenshot.png" "$1"
    else
        import -window root "$1"
    fi
}

# A left click at a point of the screen.
session_click() { # x y
    if [ "$SESSION_HOST" = kde-wayland ]; then
        kde_click "$1" "$2"
    elif [ "$SESSION_HOST" = sway ]; then
        local before
        before=$(session_pointer_done)
        printf 'move %d %d\nclick 272\n' "$1" "$2" >"$SESSION_DIR/pointer.in"
        e2e_until 5 session_pointer_done $((before + 2)) || { echo "the pointer did not click" >&2; return 1; }
    else
        e2e_pointer_to "$1" "$2" && xdotool click 1
    fi
}

# The program's windows on the screen, one a line: "x y width height title".
session_windows() {
    if [ "$SESSION_HOST" = kde-wayland ]; then
        kde_program_windows
    elif [ "$SESSION_HOST" = sway ]; then
        "${session_run[@]}" swaymsg -t get_tree | jq -r '.. | objects | select(.visible and (.app_id? == "org.tockwell.Tockwell" or .window_properties?.class? == "Tockwell"))
            | "\(.rect.x) \(.rect.y) \(.rect.width) \(.rect.height) \(.name)"'
    else
        local id x y w h
        for id in $(xdotool search --onlyvisible --class '^tockwell$' 2>/dev/null); do
            read -r x y w h < <(window_geometry "$id")
            echo "$x $y $w $h $(xdotool getwindowname "$id")"
        done
    fi
}

