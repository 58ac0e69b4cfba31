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
# functions only. Each file holds one concern; functions that find something
# print it ("x y width height" for a place on the screen) and return non-zero
# when there is nothing, for the caller to read or fail on.

e2e_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
e2e_root=$(cd "$e2e_lib/../../.." && pwd)
for e2e_part in wait session hosts program windows menu sound notify case; do
    # shellcheck source=/dev/null
    . "$e2e_lib/$e2e_part.sh"
done
unset e2e_part
