# GNOME Shell 43, headless on Wayland (or, with SESSION_GNOME_X11=1, as the
# window manager of an Xvfb server), in the session's folders: with the
# AppIndicator extension (SESSION_TRAY=1, its StatusNotifierWatcher is the
# tray) or without any tray (SESSION_TRAY=0). A test-only extension of ours
# (tests/e2e/gnome) opens the shell's Eval for gnome_eval: the window list,
# the focus, when each window was mapped, and Clutter's virtual pointer and
# keyboard, so that clicks and keys go through the shell as a user's do.
#
# Needs: gnome-shell gnome-shell-extension-appindicator gjs dbus libglib2.0-bin
# (gsettings) dconf-service jq, and busctl or python3-gi.

gnome_extension_id=unsafe-mode@e2e.tockwell.org
gnome_indicators_id=ubuntu-appindicators@ubuntu.com

session_gnome() {
    export XDG_DATA_HOME=$HOME/.local/share
    local extensions=$XDG_DATA_HOME/gnome-shell/extensions enabled="'$gnome_extension_id'"
    mkdir -p "$extensions"
    # Without a display manager the shell tells once, in a banner of its own,
    # that it cannot lock the screen; that banner would cover the ring's.
    touch "$XDG_DATA_HOME/gnome-shell/lock-warning-shown"
    cp -r "$e2e_lib/../gnome/$gnome_extension_id" "$extensions/"
    [ "${SESSION_TRAY:-1}" = 1 ] && enabled+=", '$gnome_indicators_id'"
    # A desktop entry for the program, as the package installs it, when the
    # case gives one: the shell names the program's windows by it.
    if [ -n "${SESSION_APP_ENTRY:-}" ]; then
        mkdir -p "$XDG_DATA_HOME/applications"
        cp "$SESSION_APP_ENTRY" "$XDG_DATA_HOME/applications/" || return 1
    fi
    session_bus || return 1
    # The shell asks logind on the system bus for the seat; a bus of the
    # session's own stands in for the system's (logind is not there, and the
    # shell does without it).
    dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$SESSION_DIR/system-bus.address" \
        4>"$SESSION_DIR/system-bus.pid" || { echo "the stand-in system bus did not start" >&2; return 1; }
    session_pids+=("$(cat "$SESSION_DIR/system-bus.pid")")
    DBUS_SYSTEM_BUS_ADDRESS=$(cat "$SESSION_DIR/system-bus.address")
    export DBUS_SYSTEM_BUS_ADDRESS
    # Settings go to the private HOME through dconf, which the bus starts.
    gsettings set org.gnome.shell enabled-extensions "[$enabled]" &&
        gsettings set org.gnome.shell disable-extension-version-validation true &&
        gsettings set org.gnome.shell welcome-dialog-last-shown-version "'999'" ||
        { echo "cannot set GNOME Shell's extensions" >&2; return 1; }
    # No screen lock or blanking while a case runs.
    gsettings set org.gnome.desktop.session idle-delay 0
    gsettings set org.gnome.desktop.screensaver lock-enabled false
    local screen=${SESSION_SCREEN:-1440x900x24}
    screen=${screen%x*}
    export XDG_CURRENT_DESKTOP=GNOME XDG_DATA_HOME=$HOME/.local/share
    if [ "${SESSION_GNOME_X11:-0}" = 1 ]; then
        export XDG_SESSION_TYPE=x11
        session_x11 || return 1
    else
        export XDG_SESSION_TYPE=wayland
    fi
    # The shell's own helpers (the portal, the calendar) find the session by it.
    dbus-update-activation-environment XDG_RUNTIME_DIR XDG_CONFIG_HOME XDG_DATA_HOME HOME XDG_SESSION_TYPE \
        XDG_CURRENT_DESKTOP ${DISPLAY:+DISPLAY} 2>/dev/null
    if [ "$XDG_SESSION_TYPE" = x11 ]; then
        # The X11 shell is the window manager and compositor of the X server.
        session_spawn gnome-shell gnome-shell --x11 --replace
        e2e_until 30 gnome_ready || { echo "GNOME Shell did not start" >&2; return 1; }
        export QT_QPA_PLATFORM=xcb
        dbus-update-activation-environment QT_QPA_PLATFORM 2>/dev/null
    else
        session_spawn gnome-shell gnome-shell --headless --wayland --no-x11 --virtual-monitor "$screen" \
            --wayland-display wayland-tockwell
        e2e_until 30 gnome_ready || { echo "GNOME Shell did not start" >&2; return 1; }
        export WAYLAND_DISPLAY=wayland-tockwell QT_QPA_PLATFORM=wayland
        dbus-update-activation-environment WAYLAND_DISPLAY QT_QPA_PLATFORM 2>/dev/null
    fi
    if [ "${SESSION_TRAY:-1}" = 1 ]; then
        e2e_until 15 session_sni_host || { echo "the AppIndicator extension did not start" >&2; return 1; }
    fi
    # The pointer starts where it cannot open the overview's hot corner.
    gnome_eval "$(gnome_js_input)
        e2eInput.pointer.notify_absolute_motion(global.get_current_time(), $((${screen%x*} / 2)), $((${screen#*x} / 2)));
        'ok'" >/dev/null
}

# The shell answers Eval once our extension has run, and leaves the
# overview it starts in.
gnome_ready() {
    [ "$(gnome_eval "Main.layoutManager._startingUp ? 'starting' : (Main.overview.hide(), 'up')")" = up ]
}

# Runs JavaScript in the shell and prints its value as JSON (strings come
# out plain). Fails when the shell refuses or the code throws.
gnome_eval() { # code
    local answer
    # busctl (systemd) where there is one, else Python's GLib binding.
    if command -v busctl >/dev/null; then
        answer=$(busctl --user --json=short call org.gnome.Shell /org/gnome/Shell org.gnome.Shell Eval s "$1" 2>&1)
    else
        answer=$(/usr/bin/python3 -c '
import json, sys
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
reply = bus.call_sync("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell", "Eval", GLib.Variant("(s)", (sys.argv[1],)),
                      GLib.VariantType("(bs)"), Gio.DBusCallFlags.NONE, 10000, None)
print(json.dumps({"data": list(reply.unpack())}))' "$1" 2>&1)
    fi || return 1
    jq -e '.data[0]' <<<"$answer" >/dev/null || {
        jq -r '.data[1]' <<<"$answer" >&2
        return 1
    }
    jq -r '.data[1] | (fromjson? // .) | if type == "string" then . else tojson end' <<<"$answer"
}

# Virtual input devices, made once and kept in the shell.
gnome_js_input() {
    echo 'const Clutter = imports.gi.Clutter;
        const seat = Clutter.get_default_backend().get_default_seat();
        globalThis.e2eInput = globalThis.e2eInput || {
            pointer: seat.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE),
            keyboard: seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE) };'
}

# A click at a point of the screen with a button (1 left, 3 right).
gnome_click() { # x y [button]
    gnome_eval "$(gnome_js_input)
        const p = e2eInput.pointer, t = global.get_current_time();
        p.notify_absolute_motion(t, $1, $2);
        p.notify_button(t, ${3:-1}, Clutter.ButtonState.PRESSED);
        p.notify_button(t, ${3:-1}, Clutter.ButtonState.RELEASED);
        'ok'" >/dev/null
}

# Presses and releases keys, one after the other: Clutter key symbols
# without their prefix (Return, Escape, Down).
gnome_keys() { # key...
    local key code=
    for key in "$@"; do
        code+="k.notify_keyval(t, Clutter.KEY_$key, Clutter.KeyState.PRESSED);
               k.notify_keyval(t, Clutter.KEY_$key, Clutter.KeyState.RELEASED);"
    done
    gnome_eval "$(gnome_js_input)
        const k = e2eInput.keyboard, t = global.get_current_time();
        $code 'ok'" >/dev/null
}

# The program's windows, one a line: "x y width height focused title"
# (focused 1 or 0).
gnome_windows() {
    gnome_eval "(global.get_window_actors().map(a => a.meta_window)
        .filter(w => globalThis.e2eIsProgram(w))
        .filter(w => w.showing_on_its_workspace())
        .map(w => { const r = w.get_frame_rect();
                    return [r.x, r.y, r.width, r.height, w.has_focus() ? 1 : 0, w.get_title()].join(' '); }))" |
        jq -r '.[]'
}

# When the shell mapped the program's windows, on the wall clock in
# milliseconds, with their titles then: "ms title", one a line.
gnome_map_times() {
    gnome_eval "globalThis.e2eMaps.filter(m => m.program)" | jq -r '.[] | "\(.ms) \(.title)"'
}

# The AppIndicator extension's icons in the top bar, one a line:
# "x y width height id name" (the item's Id, and the bus name it registered).
gnome_indicators() {
    gnome_eval "Object.entries(Main.panel.statusArea)
        .filter(([key, b]) => key.startsWith('appindicator-') && b && b.visible && b.get_stage())
        .map(([key, b]) => { const [x, y] = b.get_transformed_position(), [w, h] = b.get_transformed_size();
                             return [x, y, w, h].map(Math.round).join(' ') + ' ' + b._indicator.id + ' ' +
                                    key.slice('appindicator-'.length); })" |
        jq -r '.[]'
}

# The open menu of the top bar's icon, drawn by the shell from the exported
# menu: "x y width height" first, then each entry shown as "x y width height
# label" (separators have no label).
gnome_indicator_menu() {
    gnome_eval "const open = Object.entries(Main.panel.statusArea)
            .find(([key, b]) => key.startsWith('appindicator-') && b && b.menu && b.menu.isOpen)?.[1];
        const box = a => { const [x, y] = a.get_transformed_position(), [w, h] = a.get_transformed_size();
                           return [x, y, w, h].map(Math.round).join(' '); };
        open ? [box(open.menu.box)].concat(open.menu._getMenuItems()
            .filter(i => i.label && i.visible && i.actor.is_mapped())
            .map(i => box(i.actor) + ' ' + i.label.text)) : []" | jq -r '.[]'
}

# What the top bar names the focused program by (its application menu).
gnome_app_menu_label() {
    gnome_eval "Main.panel.statusArea.appMenu && Main.panel.statusArea.appMenu.visible
        ? Main.panel.statusArea.appMenu._label.text : ''"
}

# The top bar's bottom edge.
gnome_panel_bottom() {
    gnome_eval "const [x, y] = Main.panel.get_transformed_position(); String(Math.round(y + Main.panel.height))"
}

# Screenshot of the whole screen, through the shell (unsafe mode lets us),
# into a file named by its absolute path.
gnome_screenshot() { # file
    gdbus call --session --dest org.gnome.Shell.Screenshot --object-path /org/gnome/Shell/Screenshot \
        --method org.gnome.Shell.Screenshot.Screenshot false false "$1" | grep -q '^(true'
}

# The shell's notifications ("title" one a line), and the buttons of the
# banner on the screen: "x y width height label", one a line.
gnome_notifications() {
    gnome_eval "Main.messageTray.getSources().flatMap(s => s.notifications).map(n => n.title)" | jq -r '.[]'
}

gnome_banner_buttons() {
    gnome_eval "const banner = Main.messageTray._banner;
        const box = a => { const [x, y] = a.get_transformed_position(), [w, h] = a.get_transformed_size();
                           return [x, y, w, h].map(Math.round).join(' '); };
        banner && banner._buttonBox ? banner._buttonBox.get_children().filter(b => b.is_mapped())
            .map(b => box(b) + ' ' + b.label) : []" | jq -r '.[]'
}

# A click on the button of the banner on the screen that has the label.
gnome_banner_click() { # label
    local x y w h label
    while read -r x y w h label; do
        [ "$label" = "$1" ] && {
            gnome_click $((x + w / 2)) $((y + h / 2))
            return
        }
    done < <(gnome_banner_buttons)
    return 1
}
