#!/usr/bin/env bash
# Measures the real program on a private desktop (Xvfb, trayer, a null sound
# output) and prints one table:
#   - start to icon docked in the tray, median of several starts;
#   - peak resident memory while idle, and while ringing;
#   - CPU time per hour with the alarm armed, from a few minutes armed;
#   - the ring latency and the cost of a tick, from build/bench/.
#
#   bench/measure.sh [BUILD_DIR]        (default build; about five minutes)
#   DOCK_RUNS=9 CPU_SECONDS=180 bench/measure.sh
#
# Needs: xvfb xauth trayer xdotool x11-utils pulseaudio pulseaudio-utils python3,
# and a build with the benchmarks (TOCKWELL_BENCH, Google Benchmark installed).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
program=$build/tockwell
dock_runs=${DOCK_RUNS:-9}
cpu_seconds=${CPU_SECONDS:-180}
for binary in "$program" "$build/bench/ring_latency" "$build/bench/tick_bench"; do
    [ -x "$binary" ] || { echo "$binary is missing: build first" >&2; exit 1; }
done

. tests/e2e/lib/harness.sh
session_start
pid=
stop() {
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null
    wait "$pid" || true
    pid=
}
# Ends the program before the session it runs in.
trap 'set +e; stop; session_stop' EXIT

kib_to_mb() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }
status_kib() { awk -v key="$2:" '$1 == key {print $2}' "/proc/$1/status"; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; } # utime + stime, in clock ticks (10 ms)
# The same in nanoseconds, summed over the threads: ten-millisecond ticks are
# too coarse for the few tenths of a second a few minutes cost.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ns += $1} END {printf "%d", ns}'; }
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

# ---- Start to icon docked. The poller starts the program itself and asks the
# X server directly every millisecond: a shell loop around xwininfo would add
# about 17 ms of its own per look.
e2e_write_prefs 07:30
dock_ms=()
for ((run = 0; run < dock_runs; run++)); do
    dock_ms+=("$(python3 - "$program" <<'PY'
import ctypes, signal, subprocess, sys, time

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_void_p)]
x11.XFree.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(None)

def children(window):
    root, parent = ctypes.c_ulong(), ctypes.c_ulong()
    kids, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    # A window may vanish between two calls; it then has no children.
    if not x11.XQueryTree(display, window, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(kids),
                          ctypes.byref(count)):
        return []
    found = [kids[i] for i in range(count.value)]
    if kids:
        x11.XFree(kids)
    return found

def name(window):
    text = ctypes.c_void_p()
    if not x11.XFetchName(display, window, ctypes.byref(text)) or not text.value:
        return None
    value = ctypes.string_at(text.value)
    x11.XFree(text)
    return value

panel = next(w for w in children(x11.XDefaultRootWindow(display)) if name(w) == b"panel")
started = time.perf_counter()
program = subprocess.Popen([sys.argv[1]], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
try:
    # Docked: a window has been taken into one of the panel's sockets. Ours is
    # the only program in this session with a tray icon. (Its name is no help:
    # Qt writes WM_NAME as UTF-8, which XFetchName does not read.)
    while not any(children(socket) for socket in children(panel)):
        if time.perf_counter() - started > 10:
            sys.exit("the icon did not dock within 10 s")
        time.sleep(0.001)
    print(round((time.perf_counter() - started) * 1000))
finally:
    program.send_signal(signal.SIGTERM)
    program.wait()
PY
)")
    sleep 0.5 # trayer lets go of the old icon
done
sorted=$(printf '%s\n' "${dock_ms[@]}" | sort -n)
dock_median=$(sed -n "$(((dock_runs + 1) / 2))p" <<<"$sorted")
dock_best=$(head -1 <<<"$sorted")
dock_worst=$(tail -1 <<<"$sorted")

# ---- One start that stays idle a while, is armed for a few minutes, then rings.
# The alarm is set for the first whole minute after the CPU measurement ends.
now=$(date +%s)
alarm_at=$((((now + 20 + cpu_seconds + 15) / 60 + 1) * 60))
e2e_write_prefs "$(date -d "@$alarm_at" +%H:%M)"
"$program" >"$SESSION_DIR/tockwell.log" 2>&1 &
pid=$!
e2e_until 10 e2e_docked || { echo "the icon did not dock" >&2; exit 1; }
sleep 10
fresh_peak=$(status_kib "$pid" VmHWM)

e2e_menu Down Down Return # "Start alarm clock!"
sleep 5
ticks_before=$(cpu_ticks "$pid")
ns_before=$(cpu_ns "$pid")
seconds_before=$(date +%s.%N)
sleep "$cpu_seconds"
ticks_after=$(cpu_ticks "$pid")
ns_after=$(cpu_ns "$pid")
seconds_after=$(date +%s.%N)
# Idle as it is most of the day: armed, the menu used once (which loads the fonts).
idle_peak=$(status_kib "$pid" VmHWM)
idle_rss=$(status_kib "$pid" VmRSS)
clock_ticks=$(getconf CLK_TCK)
cpu_per_hour=$(awk -v ns=$((ns_after - ns_before)) -v a="$seconds_before" -v b="$seconds_after" \
    'BEGIN {printf "%.2f", ns / 1e9 * 3600 / (b - a)}')
cpu_measured=$(awk -v ns=$((ns_after - ns_before)) 'BEGIN {printf "%.3f", ns / 1e9}')
cpu_stat=$(awk -v t=$((ticks_after - ticks_before)) -v hz="$clock_ticks" 'BEGIN {printf "%.2f", t / hz}')

e2e_until $((alarm_at - $(date +%s) + 20)) xdotool search --onlyvisible --name '^\(Timer elapsed\)' ||
    { echo "the alarm did not ring" >&2; exit 1; }
sleep 10 # ringing: the sound plays in a loop
playing=$(pactl list short sink-inputs | wc -l)
ring_peak=$(status_kib "$pid" VmHWM)
ring_rss=$(status_kib "$pid" VmRSS)
ring_anon=$(status_kib "$pid" RssAnon)
stop

# ---- The in-process figures.
latency=$(QT_QPA_PLATFORM=offscreen "$build/bench/ring_latency" 20 2>/dev/null)
ticks=$("$build/bench/tick_bench" --benchmark_format=csv 2>/dev/null)
tick_us() { awk -F, -v name="\"$1\"" '$1 == name {printf "%.1f", $3 / 1000}' <<<"$ticks"; } # real time
latency_value() { awk -v key="$1" '$1 == key {print $3}' <<<"$latency"; }

printf '\n%-44s %-22s %s\n' "Figure" "Measured" "Target"
printf '%-44s %-22s %s\n' "--------------------------------------------" "----------------------" "------------"
printf '%-44s %-22s %s\n' "Start to icon docked, median of $dock_runs" "$dock_median ms" "< 100 ms"
printf '%-44s %-22s %s\n' "  best / worst" "$dock_best / $dock_worst ms" ""
printf '%-44s %-22s %s\n' "Peak resident memory, idle (VmHWM)" "$(kib_to_mb "$idle_peak") MB" "< 35 MB"
printf '%-44s %-22s %s\n' "  resident now (VmRSS)" "$(kib_to_mb "$idle_rss") MB" ""
printf '%-44s %-22s %s\n' "  10 s after start, menu not yet opened" "$(kib_to_mb "$fresh_peak") MB" ""
printf '%-44s %-22s %s\n' "Peak resident memory, ringing (VmHWM)" "$(kib_to_mb "$ring_peak") MB" "< 35 MB"
printf '%-44s %-22s %s\n' "  resident now (VmRSS)" "$(kib_to_mb "$ring_rss") MB" ""
printf '%-44s %-22s %s\n' "  of it anonymous (RssAnon)" "$(kib_to_mb "$ring_anon") MB" ""
printf '%-44s %-22s %s\n' "  sound streams playing" "$playing" "1"
printf '%-44s %-22s %s\n' "CPU time per hour, alarm armed" "$cpu_per_hour s" "< 2 s"
printf '%-44s %-22s %s\n' "  measured over $cpu_seconds s" "$cpu_measured s" ""
printf '%-44s %-22s %s\n' "  the same by utime + stime" "$cpu_stat s" ""
printf '%-44s %-22s %s\n' "Ring latency, median of 20 rings" "$(latency_value median) ms" ""
printf '%-44s %-22s %s\n' "  best / worst" "$(latency_value best) / $(latency_value worst) ms" ""
printf '%-44s %-22s %s\n' "One tick, not ringing (tick_bench)" "$(tick_us TickNotRinging) µs" ""
printf '%-44s %-22s %s\n' "One tick, ringing (tick_bench)" "$(tick_us TickRinging) µs" ""
printf '\nLoad average at the start: %s (%s cores)\n' "$load_before" "$(nproc)"
