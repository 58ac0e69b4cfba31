# A private desktop for running the real program: a display, a tray, a
# session bus, a sound server with a null output (PulseAudio), and folders
# of its own. Sourced by the end-to-end tests, the screenshot script and the
# whole-program benchmarks.
#
#   . scripts/desktop-session.sh
#   session_start            # exports DISPLAY or WAYLAND_DISPLAY, HOME, XDG_*, PULSE_SERVER ...
#   ...                      # run build/tockwell ("${session_run[@]}" first), drive it ...
#   session_stop             # ends everything session_start started (also on EXIT)
#
# The desktop, by SESSION_HOST:
#   trayer (default)  Xvfb and trayer, the plain XEmbed tray; no session bus
#                     unless SESSION_BUS=1 (a bus without a StatusNotifierWatcher)
#   xfce              Xvfb, xfwm4 and XFCE's panel with its tray, which shows
#                     StatusNotifierItems (and XEmbed icons); a session bus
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
# for xfce: xfce4-panel xfwm4 xfconf dbus libglib2.0-bin; for sway: sway waybar grim
# jq dbus libglib2.0-bin libwayland-dev gcc (the pointer is built from source);
# python3 to look at X selections; xfce4-settings and dbus-daemon for a clipboard manager.

session_pids=()
session_run=()
session_tray_pid=
session_bus_pid=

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
            session_wait 10 xprop -root -notype _NET_SUPPORTING_WM_CHECK ||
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
        session_wait 10 xprop -root _NET_SUPPORTING_WM_CHECK || { echo "xfwm4 did not start" >&2; return 1; }
        ;;
    sway)
        session_sway || return 1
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
        # SESSION_SINK=0: a server without any output device.
        local sink=(-L "module-null-sink sink_name=nullsink")
        [ "${SESSION_SINK:-1}" = 1 ] || sink=()
        session_spawn pulseaudio pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --system=false \
            -L module-native-protocol-unix "${sink[@]}"
        export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native
        session_wait 10 "${session_run[@]}" pactl info || { echo "PulseAudio did not start" >&2; return 1; }
    fi
}

# Starts a process of the session in the background, as the session's user;
# its output goes to SESSION_DIR/NAME.log.
session_spawn() { # name command...
    local name=$1
    shift
    ("${session_run[@]}" "$@" >"$SESSION_DIR/$name.log" 2>&1) &
    session_last_pid=$!
    session_pids+=("$session_last_pid")
}

session_x11() {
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

session_xfce_setup() {
    # One panel along the top with the clock and the tray, as a new user's
    # XFCE has it; no dialog on the first start.
    local channels=$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml
    mkdir -p "$channels"
    cat >"$channels/xfce4-panel.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="30"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
        <value type="int" value="2"/>
        <value type="int" value="3"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="clock"/>
    <property name="plugin-2" type="string" value="separator">
      <property name="expand" type="bool" value="true"/>
      <property name="style" type="uint" value="0"/>
    </property>
    <property name="plugin-3" type="string" value="systray"/>
  </property>
</channel>
XML
}

session_sway() {
    # sway will not run as root; its session then belongs to an ordinary user.
    if [ "$(id -u)" = 0 ]; then
        SESSION_USER=${SESSION_USER:-tockwell-e2e}
        id "$SESSION_USER" >/dev/null 2>&1 ||
            useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin --user-group \
                "$SESSION_USER" || { echo "cannot make the user $SESSION_USER" >&2; return 1; }
        session_run=(setpriv --reuid="$SESSION_USER" --regid="$SESSION_USER" --clear-groups --)
        # Its clients need to reach the session's folders, and the program under test.
        chmod 711 "$SESSION_DIR"
    else
        SESSION_USER=$(id -un)
    fi
    local screen=${SESSION_SCREEN:-1440x900x24}
    screen=${screen%x*}
    SESSION_WIDTH=${screen%x*} SESSION_HEIGHT=${screen#*x}
    mkdir -p "$XDG_CONFIG_HOME/sway" "$XDG_CONFIG_HOME/waybar"
    cat >"$XDG_CONFIG_HOME/sway/config" <<SWAY
output HEADLESS-1 resolution ${SESSION_WIDTH}x$SESSION_HEIGHT position 0,0 bg #336699 solid_color
xwayland disable
focus_follows_mouse no
SWAY
    # waybar's tray at the right end of a light bar along the top.
    echo '{"layer": "top", "position": "top", "height": 30, "modules-right": ["tray"],
           "tray": {"icon-size": 22, "spacing": 4}}' >"$XDG_CONFIG_HOME/waybar/config"
    printf '%s\n' '* { font-family: sans-serif; font-size: 13px; }' 'window#waybar { background: #dddddd; }' \
        >"$XDG_CONFIG_HOME/waybar/style.css"
    if [ -n "${session_run[*]}" ]; then chown -R "$SESSION_USER:" "$HOME" "$XDG_RUNTIME_DIR"; fi

    session_bus || return 1
    export WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman QT_QPA_PLATFORM=wayland
    session_spawn sway sway
    session_wait 10 test -S "$XDG_RUNTIME_DIR/wayland-1" || { echo "sway did not start" >&2; return 1; }
    export WAYLAND_DISPLAY=wayland-1
    SWAYSOCK=$(echo "$XDG_RUNTIME_DIR"/sway-ipc.*.sock)
    export SWAYSOCK
    session_wait 10 "${session_run[@]}" swaymsg -t get_outputs || { echo "sway did not start" >&2; return 1; }
    session_sway_pointer
}

# The headless seat has no pointer: a virtual one, built from source, fed by a FIFO.
session_sway_pointer() {
    local src
    src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/wayland" && pwd)
    wayland-scanner client-header "$src/virtual-pointer.xml" "$SESSION_DIR/virtual-pointer-client.h" &&
        wayland-scanner private-code "$src/virtual-pointer.xml" "$SESSION_DIR/virtual-pointer.c" &&
        gcc -std=c11 -O1 -I"$SESSION_DIR" -o "$SESSION_DIR/pointer" "$src/pointer.c" "$SESSION_DIR/virtual-pointer.c" \
            -lwayland-client || { echo "the pointer did not build" >&2; return 1; }
    mkfifo -m 600 "$SESSION_DIR/pointer.in"
    if [ -n "${session_run[*]}" ]; then chown "$SESSION_USER:" "$SESSION_DIR/pointer.in"; fi
    # Holds the FIFO open, so that the pointer outlives each command written to it.
    sleep infinity >"$SESSION_DIR/pointer.in" &
    session_pids+=($!)
    ("${session_run[@]}" "$SESSION_DIR/pointer" "$SESSION_WIDTH" "$SESSION_HEIGHT" <"$SESSION_DIR/pointer.in" \
        >"$SESSION_DIR/pointer.log" 2>&1) &
    session_pids+=($!)
}

# Starts the desktop's tray and waits until it takes icons.
session_tray_start() {
    case $SESSION_HOST in
    trayer)
        session_spawn trayer trayer --edge top --align right --widthtype request --height 32 --transparent false
        session_tray_pid=$session_last_pid
        session_wait 10 xdotool search --name '^panel$' || { echo "trayer did not start" >&2; return 1; }
        # A window manager is ready once it has framed the windows that were
        # there: xfwm4 takes about a second more after it announces itself,
        # and a click meanwhile gets lost.
        if [ -n "${SESSION_WM:-}" ]; then
            session_wait 10 session_framed "$(xdotool search --name '^panel$' | head -n 1)" ||
                { echo "$SESSION_WM did not take the tray's panel" >&2; return 1; }
        fi
        ;;
    xfce)
        session_spawn xfce4-panel xfce4-panel
        session_tray_pid=$session_last_pid
        session_wait 15 session_sni_host || { echo "XFCE's tray did not start" >&2; return 1; }
        ;;
    sway)
        session_spawn waybar waybar
        session_tray_pid=$session_last_pid
        session_wait 15 session_sni_host || { echo "waybar's tray did not start" >&2; return 1; }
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
    trayer) session_wait 10 sh -c '! xdotool search --name "^panel\$"' ;;
    *) session_wait 10 sh -c '! "$@"' - "${session_run[@]}" gdbus call --session --dest org.freedesktop.DBus \
        --object-path /org/freedesktop/DBus --method org.freedesktop.DBus.GetNameOwner org.kde.StatusNotifierWatcher ;;
    esac
}

# A StatusNotifierWatcher runs and a tray has registered with it.
session_sni_host() {
    [[ $(session_sni_property IsStatusNotifierHostRegistered) == *true* ]]
}

session_sni_property() { # name: a property of the StatusNotifierWatcher, as gdbus prints it
    "${session_run[@]}" gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher "$1" 2>/dev/null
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
    if [ "$SESSION_HOST" = sway ]; then
        "${session_run[@]}" grim "$XDG_RUNTIME_DIR/screenshot.png" && cp "$XDG_RUNTIME_DIR/screenshot.png" "$1"
    else
        import -window root "$1"
    fi
}

# How many commands the sway pointer has carried out; with a number, whether at least that many.
session_pointer_done() { # [at_least]
    local done
    done=$(grep -c '^done' "$SESSION_DIR/pointer.log" 2>/dev/null)
    [ -z "${1:-}" ] && echo "${done:-0}"
    ((${done:-0} >= ${1:-0}))
}

# A left click at a point of the screen.
session_click() { # x y
    if [ "$SESSION_HOST" = sway ]; then
        local before
        before=$(session_pointer_done)
        printf 'move %d %d\nclick 272\n' "$1" "$2" >"$SESSION_DIR/pointer.in"
        session_wait 5 session_pointer_done $((before + 2)) || { echo "the pointer did not click" >&2; return 1; }
    else
        xdotool mousemove --sync "$1" "$2" click 1
    fi
}

# The program's windows on the screen, one a line: "x y width height title".
session_windows() {
    if [ "$SESSION_HOST" = sway ]; then
        "${session_run[@]}" swaymsg -t get_tree | jq -r '.. | objects | select(.app_id? == "org.tockwell.Tockwell" and .visible)
            | "\(.rect.x) \(.rect.y) \(.rect.width) \(.rect.height) \(.name)"'
    else
        local id
        for id in $(xdotool search --onlyvisible --class '^tockwell$' 2>/dev/null); do
            read -r x y w h < <(session_geometry "$id")
            echo "$x $y $w $h $(xdotool getwindowname "$id")"
        done
    fi
}

# ---- Driving the program in the session.

# Writes a preferences file as the program writes it.
session_write_prefs() { # time [sound [snooze]]
    mkdir -p "$XDG_CONFIG_HOME/tockwell"
    printf '%s\n' "Tockwell Prefs" $'-----------------\r' "Version: 2022/3" "Visits: 5" "Last: 5.3.2024,07:00" \
        "Windows: WA00000000" "Time: $1" "Sound: ${2:-Siren}" "Snooze: ${3:-5}" "/*" \
        >"$XDG_CONFIG_HOME/tockwell/Tockwell Prefs"
    # The program writes it again, as the session's user.
    if [ -n "${session_run[*]}" ]; then chown -R "$SESSION_USER:" "$XDG_CONFIG_HOME/tockwell"; fi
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
    # Critical ones in colours of their own, for screenshots to find.
    printf '[global]\n    dmenu = %s\n    mouse_left_click = context\n[urgency_critical]\n    background = "%s"\n' \
        "$SESSION_DIR/dunst/pick" "#900000" >"$SESSION_DIR/dunst/dunstrc"
    "${session_run[@]}" dbus-monitor "type='method_call',interface='org.freedesktop.Notifications'" \
        "type='signal',interface='org.freedesktop.Notifications'" >"$SESSION_DIR/notifications.log" 2>&1 &
    session_pids+=($!)
    "${session_run[@]}" dunst -config "$SESSION_DIR/dunst/dunstrc" >"$SESSION_DIR/dunst.log" 2>&1 &
    session_pids+=($!)
    # Asked without starting one: the bus would start the installed dunst on the first call to the service.
    session_wait 10 session_has_owner org.freedesktop.Notifications || { echo "dunst did not start" >&2; return 1; }
}

session_has_owner() { # bus name
    "${session_run[@]}" dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" | grep -q 'boolean true'
}

# How many notifications are on the screen.
session_notification_count() { "${session_run[@]}" dunstctl count displayed; }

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
        "${session_run[@]}" dunstctl context
    fi
}

# The user closes the topmost notification.
session_notification_dismiss() { "${session_run[@]}" dunstctl close; }

# dunst's window on the screen (X11), while it shows a notification.
session_notification_window() {
    xwininfo -root -children | awk '/"Dunst": \("Dunst" "Dunst"\)/ && $0 !~ / [0-9]+x1\+/ {print $1; exit}'
}
