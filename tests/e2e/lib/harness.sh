# The end-to-end harness: one library for driving the real program on a
# private desktop, sourced by the end-to-end cases, the screenshot script,
# the whole-program benchmarks and the package check:
#
#   . tests/e2e/lib/harness.sh
#   session_start            # exports DISPLAY or WAYLAND_DISPLAY, HOME, XDG_*, PULSE_SERVER ...
#   ...                      # run build/tockwell ("${session_run[@]}" first), drive it ...
#   session_stop             # ends everything session_start started (also on EXIT)
#
# A case of tests/e2e calls e2e_setup "$@" first (case.sh). Sourcing defines
# functions and the run-wide settings below, nothing else. Each file holds
# one concern. Functions hand back what they find: those that can run in a
# subshell print it, for $(...) ("x y width height" for a place on the
# screen), and return non-zero when there is nothing, for the caller to read
# or fail on; those that must run in the case's own shell, because they
# start, wait for or end a process, fill a variable the caller names, as
# `read` does:
#
#   e2e_terminate status     # the program's exit status, in $status
#   e2e_record_stop end_ms   # where the recording ends on the wall clock
#
# What a function keeps between calls for the functions after it (the
# program's clock, the recording's place on the wall clock) lies in the
# case's folder, e2e_dir, beside the program's output.

e2e_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
for e2e_part in wait session hosts program windows menu sound notify case kde; do
    # shellcheck source=/dev/null
    . "$e2e_lib/$e2e_part.sh"
done
unset e2e_part

# ---- The run-wide settings: the harness's only globals, all of them here.

# Where the harness and the source tree are.
e2e_root=$(cd "$e2e_lib/../../.." && pwd)
# The start of the run, from which the log counts.
e2e_started_ms=$(e2e_now_ms)
readonly e2e_lib e2e_root e2e_started_ms

# The case (e2e_setup, e2e_begin): the program under test, where a failure
# leaves its screenshot, the case's name (a case run once per row names
# itself after the row), its own temporary folder, and the preferences file
# the program reads in the session. A case may point them elsewhere: a copy
# of the program, another home folder.
e2e_program=
e2e_artifacts=
e2e_case=
e2e_dir=
e2e_prefs=

# How the next e2e_start_program starts the program, set by the case before
# it: a command the program is started through (a private mount namespace,
# dropped capabilities), which must exec the program given as its last
# argument; and e2e_clock_jumps=1 for a clock that e2e_jump_clock can move.
e2e_wrapper=()
e2e_clock_jumps=0

# The desktop session (session.sh): its temporary folder, and the command
# that runs a process as the session's user (empty but under sway as root;
# the user is then SESSION_USER). The desktop's choices are set before
# session_start, or come from the environment: SESSION_HOST SESSION_SCREEN
# SESSION_TRAY SESSION_SOUND SESSION_SINK SESSION_BUS SESSION_WM SESSION_USER.
SESSION_DIR=
session_run=()

# What the run has started, ended on every way out (e2e_cleanup,
# session_stop): the program under test while it runs (a case may signal
# it), the recorder of the null sink, the case's watchdog and the sleep it
# may cut short; the session's processes (session_adopt adds one), its bus
# and its tray.
e2e_pid=
e2e_parec_pid=
e2e_watchdog_pid=
e2e_nap_pid=
session_pids=()
session_bus_pid=
session_tray_pid=

# The ringing dialog's title. The tick that rings lands 2 ms into the alarm
# second; starting the sound, mapping the dialog and the 20 ms polls here
# take the rest. The dialog must show within the alarm second, and never
# before it.
e2e_dialog_title='^\(Timer elapsed\)$'
e2e_ring_late_ms=900
e2e_ring_early_ms=250
# Where the desktop tells when it mapped the dialog (KWin, GNOME Shell), the
# map must follow the second closely: the dialog is made ahead, so showing it
# only maps it. The target is 50 ms, measured by bench/ring_map.sh; this
# bound holds with both cores busy (GNOME Shell maps a program's first
# window up to 220 ms late then) and still catches a first window that pays
# for its setup at the second (half a second and more on a busy machine).
e2e_ring_map_bound_ms=300
# The null sink's 44100 Hz, two channels of 16 bits (checked when a
# recording stops), and the bound from a ring's dialog to its first samples
# in the recording. The recorder keeps the null sink rendering in 20 ms
# blocks, so a new stream is heard at once (an idle null sink would hold it
# back until its two-second block ends).
e2e_bytes_per_s=176400
e2e_sound_bound_ms=1000
readonly e2e_dialog_title e2e_ring_late_ms e2e_ring_early_ms e2e_bytes_per_s e2e_sound_bound_ms

# Hands a value back in the variable the caller named (nothing without a
# name). The locals of the functions that call it begin with an underscore,
# so that no name a case picks is taken by one of them.
e2e_return() { # name value
    [ -z "$1" ] || printf -v "$1" '%s' "$2"
}
