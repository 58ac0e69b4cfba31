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

    if [ "${SESSION_TRAY:-1}" = 1 ]; then
        trayer --edge top --align right --widthtype request --height 32 --transparent false \
            >"$SESSION_DIR/trayer.log" 2>&1 &
        session_pids+=($!)
        session_wait 10 xdotool search --name '^panel$' || { echo "trayer did not start" >&2; return 1; }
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
