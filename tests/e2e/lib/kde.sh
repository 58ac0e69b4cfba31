# KDE Plasma 5.27 as a user runs it: KWin with plasmashell's panel along the
# bottom, its system tray (a StatusNotifierItem host, run by kded and
# plasmashell) and its own notification server.
#
#   SESSION_HOST=kde-x11       Xvfb, kwin_x11, plasmashell
#   KDE_SCALE=2                with kde-x11: the screen scaled two times,
#                              as Plasma's display settings scale it
#   SESSION_HOST=kde-wayland   kwin_wayland on a virtual output (with
#                              Xwayland), plasmashell and the program as
#                              Wayland clients; input through KWin's
#                              fake-input protocol (wayland/fake_input.c)
#
# KWin itself answers what the tests ask of the desktop: a script of the
# session's logs each window it adds and activates with the wall clock
# (kde_window_events), another lists the windows now (kde_windows), and its
# screenshot interface takes the screen on Wayland.
#
# Needs: plasma-workspace plasma-desktop kwin-x11 kwin-wayland qtwayland5
# plasma-wayland-protocols qdbus-qt5 (qdbus) libwayland-dev gcc.

kde_socket=tockwell-kde

session_kde() {
    export XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=5 DESKTOP_SESSION=plasma
    local screen=${SESSION_SCREEN:-1440x900x24} width height
    screen=${screen%x*}
    width=${screen%x*} height=${screen#*x}
    kde_settings
    session_bus || return 1
    case $SESSION_HOST in
    kde-x11)
        export XDG_SESSION_TYPE=x11
        session_x11 || return 1
        if [ -n "${KDE_SCALE:-}" ]; then
            # What Plasma's display settings give every program of an X11
            # session scaled by a whole factor: Qt's scale and the fonts' DPI.
            export QT_SCREEN_SCALE_FACTORS=$KDE_SCALE QT_AUTO_SCREEN_SCALE_FACTOR=0
            echo "Xft.dpi: $((96 * KDE_SCALE))" | xrdb -merge || return 1
        fi
        # No compositing on a server without OpenGL: KWin would try, fail and say so.
        KWIN_COMPOSE=N kde_spawn_kwin kwin_x11 --replace || return 1
        e2e_until 20 xprop -root _NET_SUPPORTING_WM_CHECK || { echo "kwin_x11 did not start" >&2; return 1; }
        ;;
    kde-wayland)
        export XDG_SESSION_TYPE=wayland
        # The installed binary carries file capabilities that a container may
        # refuse to run at all; a plain copy needs none of them.
        cp "$(command -v kwin_wayland)" "$SESSION_DIR/kwin_wayland" || return 1
        KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
            kde_spawn_kwin "$SESSION_DIR/kwin_wayland" --virtual --xwayland --width "$width" --height "$height" \
            --socket "$kde_socket" || return 1
        e2e_until 20 test -S "$XDG_RUNTIME_DIR/$kde_socket" || { echo "kwin_wayland did not start" >&2; return 1; }
        export WAYLAND_DISPLAY=$kde_socket QT_QPA_PLATFORM=wayland
        kde_fake_input || return 1
        ;;
    esac
    # What the bus starts on demand (kded, kglobalaccel, kactivitymanagerd)
    # finds the display: without it they abort, and plasmashell with them.
    local names=(DISPLAY XDG_SESSION_TYPE XDG_CURRENT_DESKTOP KDE_FULL_SESSION KDE_SESSION_VERSION DESKTOP_SESSION)
    [ "$SESSION_HOST" = kde-wayland ] && names+=(WAYLAND_DISPLAY QT_QPA_PLATFORM)
    [ -n "${KDE_SCALE:-}" ] && names+=(QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR)
    dbus-update-activation-environment "${names[@]}" ||
        { echo "the bus did not take the session's environment" >&2; return 1; }
    e2e_until 20 kde_answers || { echo "KWin does not answer on the bus" >&2; return 1; }
    kde_watch_windows || { echo "KWin did not run the window script" >&2; return 1; }
}

# A new user's settings, without what would get in a headless test's way.
kde_settings() {
    mkdir -p "$XDG_CONFIG_HOME"
    # No screen locker, no splash, no compositor animations that shift what a screenshot shows.
    printf '[Daemon]\nAutolock=false\nLockOnResume=false\n' >"$XDG_CONFIG_HOME/kscreenlockerrc"
    printf '[KSplash]\nEngine=none\nTheme=None\n' >"$XDG_CONFIG_HOME/ksplashrc"
    printf '[KDE]\nAnimationDurationFactor=0\n' >"$XDG_CONFIG_HOME/kdeglobals"
    printf '[Plugins]\nslideEnabled=false\nfadeEnabled=false\nscaleEnabled=false\nglideEnabled=false\n' \
        >"$XDG_CONFIG_HOME/kwinrc"
    # KWin tells of every screenshot taken through it ("Screenshot saved
    # to ...") with a notification of the workspace's own: not in the tests'
    # screenshots, nor among the notifications they look for.
    printf '[Event/notification]\nAction=\n' >"$XDG_CONFIG_HOME/plasma_workspace.notifyrc"
    # A level of focus-stealing prevention other than Plasma's default, from the case.
    if [ -n "${KDE_FOCUS_LEVEL:-}" ]; then
        printf '[Windows]\nFocusStealingPreventionLevel=%s\n' "$KDE_FOCUS_LEVEL" >>"$XDG_CONFIG_HOME/kwinrc"
    fi
}

kde_spawn_kwin() { # command...
    # KWin's scripts print to its log only with these rules; the program
    # never gets them (they would write to its error output).
    QT_LOGGING_RULES="kwin_scripting=true;js=true" session_spawn kwin "$@"
}

kde_answers() { qdbus org.kde.KWin /KWin org.kde.KWin.currentDesktop; }

# Loads and starts a KWin script; false when KWin refused it.
kde_script() { # file
    local id
    id=$(qdbus org.kde.KWin /Scripting org.kde.kwin.Scripting.loadScript "$1" "tockwell-$RANDOM$RANDOM") || return 1
    [[ $id =~ ^[0-9]+$ ]] && ((id >= 0)) || return 1
    qdbus org.kde.KWin /Scripting org.kde.kwin.Scripting.start >/dev/null
}

# Every window KWin adds or activates from now on, with the wall clock, into
# its log: "tockwell-window added|activated MS CLASS\tCAPTION".
kde_watch_windows() {
    cat >"$SESSION_DIR/watch.js" <<'JS'
function tell(what, c) { if (c) print("tockwell-window " + what + " " + Date.now() + " " + c.resourceClass + "\t" + c.caption); }
workspace.clientAdded.connect(function (c) { tell("added", c); });
workspace.clientActivated.connect(function (c) { tell("activated", c); });
print("tockwell-window watching " + Date.now());
JS
    kde_script "$SESSION_DIR/watch.js" || return 1
    e2e_until 10 grep -q 'tockwell-window watching' "$SESSION_DIR/kwin.log"
}

# The window events logged so far: "added|activated MS CLASS\tCAPTION", one a line.
kde_window_events() {
    sed -n 's/.*tockwell-window \(added\|activated\) \([0-9]*\) \(.*\)$/\1 \2 \3/p' "$SESSION_DIR/kwin.log" | tr -d '"'
}

# The windows on the screen now, one a line: "x y width height active CLASS\tCAPTION".
kde_windows() {
    local tag=list$RANDOM$RANDOM
    cat >"$SESSION_DIR/$tag.js" <<JS
var all = workspace.clientList();
for (var i = 0; i < all.length; i++) {
    var c = all[i], g = c.frameGeometry;
    if (!c.minimized)
        print("$tag " + Math.round(g.x) + " " + Math.round(g.y) + " " + Math.round(g.width) + " " + Math.round(g.height)
              + " " + (c == workspace.activeClient ? 1 : 0) + " " + c.resourceClass + "\t" + c.caption);
}
print("$tag end");
JS
    kde_script "$SESSION_DIR/$tag.js" || return 1
    e2e_until 10 grep -q "$tag end" "$SESSION_DIR/kwin.log" || return 1
    sed -n "s/.*$tag \\([0-9-].*\\)\$/\\1/p" "$SESSION_DIR/kwin.log" | tr -d '"'
    rm -f "$SESSION_DIR/$tag.js"
}

# The program's windows now, as session_windows prints them: "x y width height title".
kde_program_windows() {
    kde_windows | awk -F '\t' '{ split($1, f, " ") } tolower(f[6]) ~ /tockwell/ { print f[1], f[2], f[3], f[4], $2 }'
}

# The active window's caption.
kde_active_caption() {
    kde_windows | awk -F '\t' '{ split($1, f, " ") } f[5] == 1 { print $2; exit }'
}

# The screen as a PNG.
kde_screenshot() { # file
    if [ "$SESSION_HOST" = kde-wayland ]; then
        local shot
        shot=$(qdbus org.kde.KWin /Screenshot org.kde.kwin.Screenshot.screenshotFullscreen 2>/dev/null) &&
            [ -s "$shot" ] && convert "$shot" "$1" && rm -f "$shot"
    else
        import -window root "$1"
    fi
}

# The pointer and keyboard on Wayland: KWin's fake input, fed by a FIFO.
kde_fake_input() {
    local src=$e2e_lib/../wayland xml=/usr/share/plasma-wayland-protocols/fake-input.xml
    [ -f "$xml" ] || { echo "no $xml (plasma-wayland-protocols)" >&2; return 1; }
    wayland-scanner client-header "$xml" "$SESSION_DIR/fake-input-client.h" &&
        wayland-scanner private-code "$xml" "$SESSION_DIR/fake-input.c" &&
        gcc -std=c11 -O1 -I"$SESSION_DIR" -o "$SESSION_DIR/fake_input" "$src/fake_input.c" "$SESSION_DIR/fake-input.c" \
            -lwayland-client || { echo "the fake input did not build" >&2; return 1; }
    mkfifo -m 600 "$SESSION_DIR/fake_input.in"
    # Holds the FIFO open, so that the client outlives each command written to it.
    sleep infinity >"$SESSION_DIR/fake_input.in" &
    session_pids+=($!)
    KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 "$SESSION_DIR/fake_input" <"$SESSION_DIR/fake_input.in" \
        >"$SESSION_DIR/fake_input.log" 2>&1 &
    session_pids+=($!)
}

kde_input_done() { # at_least
    local done
    done=$(grep -c '^done' "$SESSION_DIR/fake_input.log" 2>/dev/null)
    ((${done:-0} >= $1))
}

# Input through the desktop's own path: XTest on X11, fake input on Wayland.
kde_input() { # command...: "move X Y", "click 272|273", "key CODE" (evdev: 1 Escape, 28 Return, 103 Up, 108 Down)
    if [ "$SESSION_HOST" = kde-x11 ]; then
        local c x y
        for c in "$@"; do
            case $c in
            move*) read -r _ x y <<<"$c" && xdotool mousemove --sync "$x" "$y" ;;
            "click 272") xdotool click 1 ;;
            "click 273") xdotool click 3 ;;
            "key 28") xdotool key Return ;;
            "key 1") xdotool key Escape ;;
            "key 103") xdotool key Up ;;
            "key 108") xdotool key Down ;;
            *) echo "no X11 input for $c" >&2; return 1 ;;
            esac || return 1
        done
        return 0
    fi
    local before
    before=$(grep -c '^done' "$SESSION_DIR/fake_input.log" 2>/dev/null)
    printf '%s\n' "$@" >"$SESSION_DIR/fake_input.in"
    e2e_until 5 kde_input_done $((${before:-0} + $#)) || { echo "the fake input did not answer" >&2; return 1; }
}

kde_click() { # x y [272|273]
    kde_input "move $1 $2" "click ${3:-272}"
}

# Plasma's panel and its tray are up: plasmashell has registered as a
# StatusNotifierItem host (with kded's watcher, started on demand).
session_kde_tray_start() {
    session_spawn plasmashell plasmashell --no-respawn
    session_tray_pid=$!
    # Plasma takes 2 to 20 s here, over a minute on a busy machine.
    e2e_until 90 session_sni_host || { echo "Plasma's tray did not start" >&2; return 1; }
}

# ---- Plasma's panel, its tray and its popups, as the screen shows them.

# The panel along the bottom: "x y width height".
kde_panel_rect() {
    kde_windows | awk -F '\t' '{ split($1, f, " ") } f[6] ~ /plasmashell$/ && $2 == "Plasma" && f[4] < 100 {
        print f[1], f[2], f[3], f[4]; found = 1; exit } END { exit !found }'
}

# What the panel shows, as pictures side by side: "x width checksum" for each
# run of columns that differ from the panel's own colour, left to right.
kde_panel_items() { # screenshot "x y width height"
    local shot=$1 px py pw ph bg
    read -r px py pw ph <<<"$2"
    # The panel's colour, from the empty middle of the task manager.
    bg=$(convert "$shot" -crop "1x1+$((px + pw / 2))+$((py + ph / 2))" -format '#%[hex:p]' info:) || return 1
    # Inside the panel's border line along its top.
    convert "$shot" -crop "${pw}x$((ph - 8))+$px+$((py + 4))" +repage -alpha off -fuzz 8% -fill black -opaque "$bg" \
        -fill white +opaque black -colorspace gray -scale "${pw}x1!" -depth 8 txt:- 2>/dev/null | awk '
        /^[0-9]+,0:/ { split($1, at, /[,:]/); v = $2; gsub(/[()]/, "", v); on[at[1]] = (v + 0 > 0); n = at[1] + 1 }
        END {
            first = -1
            for (c = 0; c <= n; c++) {
                if (c < n && on[c]) { if (first < 0) first = c; last = c; continue }
                if (first >= 0 && c - last > 2) { print first, last - first + 1; first = -1 }
            }
        }' | while read -r x w; do
        echo "$((px + x)) $w $(convert "$shot" -crop "${w}x$ph+$((px + x))+$py" +repage rgb:- | md5sum | cut -c1-12)"
    done
}

# The program's icon on the panel: the rightmost picture of a tray icon's
# size that was not there before it started (kde_panel_items then); "x y width height".
kde_tray_icon_rect() { # items-before panel-rect
    local shot=$e2e_dir/screen.png px py pw ph x w sum
    read -r px py pw ph <<<"$2"
    kde_screenshot "$shot" || return 1
    kde_panel_items "$shot" "$2" >"$e2e_dir/panel-items" || return 1
    local new=()
    while read -r x w sum; do
        # Not the clock's digits at the right end, which change by the minute.
        ((w >= 10 && w <= 40 && x < px + pw - 160)) || continue
        # The tray grows to the left: the items it had keep their places
        # (not their pixels, on a translucent panel).
        awk -v x="$x" '$1 - x <= 3 && x - $1 <= 3 { found = 1 } END { exit !found }' <<<"$1" || new+=("$x $w")
    done <"$e2e_dir/panel-items"
    # Plasma's own notifications applet may come into the tray meanwhile (a
    # bell, when it has something to show); it sits left of the
    # applications' items.
    ((${#new[@]} >= 1)) || return 1
    read -r x w <<<"${new[-1]}"
    echo "$x $((py + ph / 2 - w / 2)) $w $w"
}

# The bounding box of what changed between two screenshots, leaving out the
# rectangles given (the icon's hover highlight, the panel's clock): "x y
# width height"; false when nothing did.
kde_changed_box() { # before after ["x y w h"...]
    local before=$1 after=$2 draw=() x y w h
    shift 2
    for rect in "$@"; do
        read -r x y w h <<<"$rect"
        draw+=(-draw "rectangle $x,$y $((x + w)),$((y + h))")
    done
    convert "$before" "$after" -alpha off -compose difference -composite -threshold 4% \
        -fill black "${draw[@]}" "$e2e_dir/changed.png" 2>/dev/null || return 1
    e2e_box_in "$e2e_dir/changed.png"
}

# Centres of the words in a line of text of the screen, left to right:
# the labels of a row of buttons.
kde_words_in_line() { # screenshot "x y width" line_y
    local shot=$1 x w y=$3
    read -r x _ w <<<"$2"
    convert "$shot" -crop "${w}x12+$x+$((y - 6))" +repage -colorspace gray -threshold 55% -negate \
        -scale "${w}x1!" -depth 8 txt:- 2>/dev/null | awk -v left="$x" '
        /^[0-9]+,0:/ { split($1, at, /[,:]/); v = $2; gsub(/[()]/, "", v); on[at[1]] = (v + 0 > 0); n = at[1] + 1 }
        END {
            first = -1
            for (c = 0; c <= n; c++) {
                if (c < n && on[c]) { if (first < 0) first = c; last = c; continue }
                if (first >= 0 && c - last > 10) { print left + int((first + last) / 2); first = -1 }
            }
        }'
}

# A rectangle of the screen as a PNG; on X11 straight from the server, no
# picture of the whole screen written and read again.
kde_screenshot_of() { # file "x y width height"
    local x y w h
    read -r x y w h <<<"$2"
    if [ "$SESSION_HOST" = kde-wayland ]; then
        local shot
        shot=$(qdbus org.kde.KWin /Screenshot org.kde.kwin.Screenshot.screenshotArea "$x" "$y" "$w" "$h" 2>/dev/null) &&
            [ -s "$shot" ] && convert "$shot" "$1" && rm -f "$shot"
    else
        import -window root -crop "${w}x$h+$x+$y" +repage "$1" 2>/dev/null
    fi
}

# The pixels of a rectangle of the screen, as a checksum.
kde_picture() { # "x y width height"
    local shot=$e2e_dir/picture.png x y w h
    read -r x y w h <<<"$1"
    if [ "$SESSION_HOST" = kde-wayland ]; then
        kde_screenshot_of "$shot" "$1" && convert "$shot" rgb:- | md5sum
    else
        import -window root -crop "${w}x$h+$x+$y" +repage rgb:- 2>/dev/null | md5sum
    fi
}

# Whether a window with this caption demands attention (KWin marks its
# entry in the task manager): "yes" or "no".
kde_demands_attention() { # caption
    local tag=attention$RANDOM$RANDOM
    cat >"$SESSION_DIR/$tag.js" <<JS
var all = workspace.clientList(), wants = "no";
for (var i = 0; i < all.length; i++)
    if (all[i].caption == "$1" && all[i].demandsAttention) wants = "yes";
print("$tag " + wants);
JS
    kde_script "$SESSION_DIR/$tag.js" || return 1
    e2e_until 10 grep -q "$tag " "$SESSION_DIR/kwin.log" || return 1
    sed -n "s/.*$tag \\(.*\\)\$/\\1/p" "$SESSION_DIR/kwin.log" | tr -d '"'
    rm -f "$SESSION_DIR/$tag.js"
}
