# The trays of real desktops: XFCE's panel and sway with waybar, and the
# StatusNotifierWatcher they register with.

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
    local screen=${SESSION_SCREEN:-1440x900x24} width height
    screen=${screen%x*}
    width=${screen%x*} height=${screen#*x}
    mkdir -p "$XDG_CONFIG_HOME/sway" "$XDG_CONFIG_HOME/waybar"
    local xwayland=disable
    [ "${SESSION_SWAY_XWAYLAND:-0}" = 1 ] && xwayland=force
    cat >"$XDG_CONFIG_HOME/sway/config" <<SWAY
output HEADLESS-1 resolution ${width}x$height position 0,0 bg #336699 solid_color
xwayland $xwayland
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
    e2e_until 10 test -S "$XDG_RUNTIME_DIR/wayland-1" || { echo "sway did not start" >&2; return 1; }
    export WAYLAND_DISPLAY=wayland-1
    SWAYSOCK=$(echo "$XDG_RUNTIME_DIR"/sway-ipc.*.sock)
    export SWAYSOCK
    e2e_until 10 "${session_run[@]}" swaymsg -t get_outputs || { echo "sway did not start" >&2; return 1; }
    if [ "$xwayland" = force ]; then
        # sway tells its X display to the programs it starts, once Xwayland is up.
        local told=$XDG_RUNTIME_DIR/xwayland-display
        x_display() {
            "${session_run[@]}" swaymsg -q exec "printenv DISPLAY >$told.new && mv $told.new $told" &&
                e2e_until 2 test -s "$told"
        }
        e2e_until 10 x_display || { echo "sway's Xwayland did not start" >&2; return 1; }
        DISPLAY=$(cat "$told")
        export DISPLAY
    fi
    session_sway_pointer "$width" "$height"
}

# The headless seat has no pointer: a virtual one, built from source, fed by a
# FIFO, that moves over a screen of the size given.
session_sway_pointer() { # width height
    local src
    src=$(cd "$e2e_lib/../wayland" && pwd)
    wayland-scanner client-header "$src/virtual-pointer.xml" "$SESSION_DIR/virtual-pointer-client.h" &&
        wayland-scanner private-code "$src/virtual-pointer.xml" "$SESSION_DIR/virtual-pointer.c" &&
        gcc -std=c11 -O1 -I"$SESSION_DIR" -o "$SESSION_DIR/pointer" "$src/pointer.c" "$SESSION_DIR/virtual-pointer.c" \
            -lwayland-client || { echo "the pointer did not build" >&2; return 1; }
    mkfifo -m 600 "$SESSION_DIR/pointer.in"
    if [ -n "${session_run[*]}" ]; then chown "$SESSION_USER:" "$SESSION_DIR/pointer.in"; fi
    # Holds the FIFO open, so that the pointer outlives each command written to it.
    sleep infinity >"$SESSION_DIR/pointer.in" &
    session_pids+=($!)
    ("${session_run[@]}" "$SESSION_DIR/pointer" "$1" "$2" <"$SESSION_DIR/pointer.in" \
        >"$SESSION_DIR/pointer.log" 2>&1) &
    session_pids+=($!)
}

# A StatusNotifierWatcher runs and a tray has registered with it.
session_sni_host() {
    [[ $(session_sni_property IsStatusNotifierHostRegistered) == *true* ]]
}

session_sni_property() { # name: a property of the StatusNotifierWatcher, as gdbus prints it
    "${session_run[@]}" gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher "$1" 2>/dev/null
}

# How many commands the sway pointer has carried out; with a number, whether at least that many.
session_pointer_done() { # [at_least]
    local done
    done=$(grep -c '^done' "$SESSION_DIR/pointer.log" 2>/dev/null)
    [ -z "${1:-}" ] && echo "${done:-0}"
    ((${done:-0} >= ${1:-0}))
}
