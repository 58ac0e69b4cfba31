#!/usr/bin/env bash
# When the sound of a ring reaches the sound server's sink, against the wall
# clock, measured outside the program: the real program rings on a private
# desktop (Xvfb, trayer, PulseAudio with a null sink) again and again, and
# build/bench/sink_probe records the sink's monitor and finds the first
# sample that is not silent. Prints each ring's delay after its alarm second,
# then the median, best and worst, raw and less the recorder's own delay.
#
#   bench/ring_at_sink.sh [BUILD_DIR] [RINGS]     (default build, 20; ~10 s a ring)
#
# The program's clock is the real one moved by a whole number of seconds
# (libfaketime), so its alarm second begins exactly on a real second. The
# sound is Alarm, whose first sample is already loud.
#
# The recorder's own delay is calibrated first: sink_probe plays clicks into
# the same sink, each written at a known moment through a stream that holds at
# most 2 ms ahead, and finds them in the recording the same way. Its median
# is taken off the ring figures ("less the recorder"), which may therefore be
# up to 2 ms too kind; the raw figures are an upper bound.
#
# Needs: xvfb xauth trayer xdotool x11-utils pulseaudio pulseaudio-utils faketime,
# and a build with the benchmarks (build/bench/sink_probe).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
rings=${2:-20}
program=$build/tockwell
probe=$build/bench/sink_probe
for binary in "$program" "$probe"; do
    [ -x "$binary" ] || { echo "$binary is missing: build first" >&2; exit 1; }
done
. tests/e2e/lib/harness.sh
faketime_lib=$(e2e_libfaketime) || { echo "libfaketime is not installed (faketime)" >&2; exit 1; }
session_start
pid=
stop() {
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null || true
    pid=
}
trap 'set +e; stop; session_stop' EXIT

. bench/figures.sh

echo "Calibrating the recorder with 20 clicks..."
calibration=$("$probe" calibrate nullsink 20)
recorder_ms=$(median <<<"$calibration")
stats "Recorder, click to found" clicks <<<"$calibration"

e2e_write_prefs 07:30 Alarm 5
delays=()
for ((ring = 1; ring <= rings; ring++)); do
    # Started with its clock at 07:29:51 (to the second): docked and switched on
    # well before the output opens, three seconds ahead of the alarm.
    offset=$(($(date -d "2024-03-05 07:29:51" +%s) - $(e2e_now_ms) / 1000))
    due_ms=$((($(date -d "2024-03-05 07:30:00" +%s) - offset) * 1000))
    env LD_PRELOAD="$faketime_lib" FAKETIME="$(printf '%+d' "$offset")" FAKETIME_DONT_FAKE_MONOTONIC=1 \
        "$program" >"$SESSION_DIR/tockwell.log" 2>&1 &
    pid=$!
    e2e_until 10 e2e_docked || { echo "ring $ring: the icon did not dock" >&2; exit 1; }
    e2e_menu Down Down Return # "Start alarm clock!"
    onset=$("$probe" onset nullsink $((due_ms - 1000)) $((due_ms + 1500)))
    e2e_until 5 xdotool search --onlyvisible --name '^\(Timer elapsed\)' ||
        { echo "ring $ring: the alarm did not ring" >&2; exit 1; }
    # libfaketime's segments, named after the process, which the kill leaves behind.
    stopped=$pid
    stop
    e2e_forget_faketime "$stopped"
    [ "$onset" != none ] || { echo "ring $ring: no sound reached the sink" >&2; exit 1; }
    delay=$(awk -v o="$onset" -v d="$due_ms" 'BEGIN {printf "%.1f", o - d}')
    echo "ring $ring: first sound at the sink $delay ms after the alarm second"
    delays+=("$delay")
    sleep 0.5 # trayer lets go of the old icon
done

echo
stats "Ring to sink, raw" rings < <(printf '%s\n' "${delays[@]}")
stats "Ring to sink, less recorder" rings < <(printf '%s\n' "${delays[@]}" | awk -v r="$recorder_ms" '{printf "%.1f\n", $1 - r}')
echo "Load average: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cores)"
