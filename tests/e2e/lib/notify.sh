# Desktop notifications: a notification server on the session's bus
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
    e2e_until 10 session_has_owner org.freedesktop.Notifications || { echo "dunst did not start" >&2; return 1; }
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
        session_click "$2" "$3"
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
