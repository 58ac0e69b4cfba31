#!/usr/bin/env bash
# The desktop layer's word that a window just shown is on the screen comes
# only once the display server has it there, on X11 (Xvfb) and on Wayland
# (sway): the ring sends its notification on that word, and a notification
# sent before the window's mapping makes a shell that draws notifications
# itself (GNOME's) map the ringing dialog late.
#
#   bash tests/e2e/window_shown.sh SHOWN_PROBE ARTIFACT_DIR x11|sway
. "$(dirname "$0")/lib/harness.sh"
e2e_setup "$@"

display=${3:?x11 or sway}
e2e_case=window_shown_$display
case $display in
x11) export SESSION_HOST=trayer ;;
sway)
    e2e_require sway jq setpriv wayland-scanner gcc
    export SESSION_HOST=sway
    ;;
*) e2e_fail "no display called $display" ;;
esac
export SESSION_TRAY=0 SESSION_SOUND=0 SESSION_SCREEN=1280x800x24
export LSAN_OPTIONS=print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}
e2e_begin 60
probe=$e2e_program
if [ -n "${session_run[*]}" ]; then
    # The session's user may not reach into the build folder.
    cp "$probe" "$SESSION_DIR/shown_probe"
    probe=$SESSION_DIR/shown_probe
fi
if [ "$display" = sway ]; then
    # Where the session's user can read it.
    cp "$e2e_root/tests/e2e/wayland/lsan.supp" "$SESSION_DIR/lsan.supp"
    LSAN_OPTIONS+=:suppressions=$SESSION_DIR/lsan.supp
fi
for run in 1 2 3; do
    said=$("${session_run[@]}" "$probe" 2>"$e2e_dir/stderr.txt")
    status=$?
    e2e_log "run $run: $said"
    ((status == 0)) || e2e_fail "run $run: the word that the window is on the screen came wrong: $said (status $status)"
done
exit 0
