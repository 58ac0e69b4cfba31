#!/usr/bin/env bash
# Measures the real program against the floor, side by side on one private
# desktop (Xvfb, trayer, a null sound output), and prints one table with each
# figure for both, the ratio (Tockwell / floor) and the target. The floor is
# build/bench/floor_tray: the least a Qt 6 tray program can be. Ratios rather
# than times, because the machine's load moves both alike:
#   - start to icon docked in the tray: the two started in turns, median of several starts each;
#   - peak resident memory while idle: both running at once, menu used once;
#   - CPU time per hour armed: both running at once over the same few minutes;
#   - peak resident memory while ringing (Tockwell alone; the floor does not ring);
#   - the ring latency and the cost of a tick, from build/bench/.
#
#   bench/measure.sh [BUILD_DIR]        (default build; about five minutes)
#   DOCK_RUNS=9 CPU_SECONDS=180 bench/measure.sh
#   PROGRAM=/other/tockwell bench/measure.sh   another build of the program against the same floor
#
# Needs: xvfb xauth trayer xdotool x11-utils pulseaudio pulseaudio-utils python3,
# and a build with the benchmarks (TOCKWELL_BENCH, Google Benchmark installed).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
program=$(realpath "${PROGRAM:-$build/tockwell}")
floor=$(realpath "${FLOOR:-$build/bench/floor_tray}")
dock_runs=${DOCK_RUNS:-9}
cpu_seconds=${CPU_SECONDS:-180}
for binary in "$program" "$floor" "$build/bench/ring_latency" "$build/bench/tick_bench"; do
    [ -x "$binary" ] || { echo "$binary is missing: build first" >&2; exit 1; }
done

. tests/e2e/lib/harness.sh
session_start
pid=
floor_pid=
stop() { # variable holding a process id
    local id=${!1}
    [ -n "$id" ] || return 0
    kill "$id" 2>/dev/null
    wait "$id" || true
    printf -v "$1" '%s' ""
}
# Ends the programs before the session they run in.
trap 'set +e; stop pid; stop floor_pid; session_stop' EXIT

kib_to_mb() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }
status_kib() { awk -v key="$2:" '$1 == key {print $2}' "/proc/$1/status"; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; } # utime + stime, in clock ticks (10 ms)
# The same in nanoseconds, summed over the threads: ten-millisecond ticks are
# too coarse for the few tenths of a second a few minutes cost.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ns += $1} END {printf "%d", ns}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
# "met" or how far over: ratio target
verdict() { awk -v r="$1" -v t="$2" 'BEGIN {if (r <= t) print "met"; else printf "%.0f%% over\n", (r / t - 1) * 100}'; }
. bench/figures.sh
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

# Opens a program's tray menu with a click on its icon and picks an entry with the keyboard.
use_menu() { # instance button downs
    local x y w h keys=() i
    read -r x y w h < <(window_geometry "$(e2e_icon "$1")")
    e2e_pointer_to $((x + w / 2)) $((y + h / 2)) && xdotool click "$2"
    e2e_until 5 e2e_menu_window "$1" || { echo "the menu of $1 did not open" >&2; return 1; }
    sleep 0.3 # the menu takes the keyboard a moment after it shows
    for ((i = 0; i < $3; i++)); do keys+=(Down); done
    xdotool key "${keys[@]}" Return
    closed() { [ -z "$(e2e_menu_window "$1")" ]; }
    e2e_until 5 closed "$1"
}

# ---- Start to icon docked. The poller starts the program itself and asks the
# X server directly every millisecond: a shell loop around xwininfo would add
# about 17 ms of its own per look.
dock_ms() { # program
    python3 - "$1" <<'PY'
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
if any(children(socket) for socket in children(panel)):
    sys.exit("an icon is docked already")
started = time.perf_counter()
program = subprocess.Popen([sys.argv[1]], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
try:
    # Docked: a window has been taken into one of the panel's sockets; the
    # program is the only one in the session with a tray icon.
    while not any(children(socket) for socket in children(panel)):
        if time.perf_counter() - started > 10:
            sys.exit("the icon did not dock within 10 s")
        time.sleep(0.001)
    print(round((time.perf_counter() - started) * 1000))
finally:
    program.send_signal(signal.SIGTERM)
    program.wait()
PY
    sleep 0.5 # trayer lets go of the old icon
}

e2e_write_prefs 07:30
dock_program=()
dock_floor=()
for ((run = 0; run < dock_runs; run++)); do
    # In turns, each first every other time, so that neither gains from going second.
    if ((run % 2 == 0)); then
        dock_program+=("$(dock_ms "$program")")
        dock_floor+=("$(dock_ms "$floor")")
    else
        dock_floor+=("$(dock_ms "$floor")")
        dock_program+=("$(dock_ms "$program")")
    fi
done
dock_program_median=$(printf '%s\n' "${dock_program[@]}" | median)
dock_floor_median=$(printf '%s\n' "${dock_floor[@]}" | median)
dock_program_range="$(printf '%s\n' "${dock_program[@]}" | sort -n | head -1) / $(printf '%s\n' "${dock_program[@]}" | sort -n | tail -1)"
dock_floor_range="$(printf '%s\n' "${dock_floor[@]}" | sort -n | head -1) / $(printf '%s\n' "${dock_floor[@]}" | sort -n | tail -1)"

# ---- Both programs at once: idle a while, the menu used once, then armed (the
# floor's timer runs from the start) for a few minutes; then Tockwell rings.
# The alarm is set for the first whole minute after the CPU measurement ends.
now=$(date +%s)
alarm_at=$((((now + 25 + cpu_seconds + 15) / 60 + 1) * 60))
e2e_write_prefs "$(date -d "@$alarm_at" +%H:%M)"
"$program" >"$SESSION_DIR/tockwell.log" 2>&1 &
pid=$!
"$floor" >"$SESSION_DIR/floor.log" 2>&1 &
floor_pid=$!
e2e_until 10 e2e_icon tockwell || { echo "Tockwell's icon did not dock" >&2; exit 1; }
e2e_until 10 e2e_icon floor_tray || { echo "the floor's icon did not dock" >&2; exit 1; }
sleep 10
fresh_peak=$(status_kib "$pid" VmHWM)
floor_fresh_peak=$(status_kib "$floor_pid" VmHWM)

use_menu tockwell 1 2    # a click opens the menu; "Start alarm clock!"
use_menu floor_tray 3 2  # its context menu; the entry of the same name, which does nothing
sleep 5
ticks_before=$(cpu_ticks "$pid")
ns_before=$(cpu_ns "$pid")
floor_ticks_before=$(cpu_ticks "$floor_pid")
floor_ns_before=$(cpu_ns "$floor_pid")
seconds_before=$(date +%s.%N)
sleep "$cpu_seconds"
ticks_after=$(cpu_ticks "$pid")
ns_after=$(cpu_ns "$pid")
floor_ticks_after=$(cpu_ticks "$floor_pid")
floor_ns_after=$(cpu_ns "$floor_pid")
seconds_after=$(date +%s.%N)
# Idle as it is most of the day: armed, the menu used once (which loads the fonts).
idle_peak=$(status_kib "$pid" VmHWM)
idle_rss=$(status_kib "$pid" VmRSS)
floor_idle_peak=$(status_kib "$floor_pid" VmHWM)
floor_idle_rss=$(status_kib "$floor_pid" VmRSS)
stop floor_pid
clock_ticks=$(getconf CLK_TCK)
per_hour() { awk -v ns="$1" -v a="$seconds_before" -v b="$seconds_after" 'BEGIN {printf "%.2f", ns / 1e9 * 3600 / (b - a)}'; }
seconds() { awk -v ns="$1" 'BEGIN {printf "%.3f", ns / 1e9}'; }
stat_seconds() { awk -v t="$1" -v hz="$clock_ticks" 'BEGIN {printf "%.2f", t / hz}'; }
cpu_per_hour=$(per_hour $((ns_after - ns_before)))
floor_cpu_per_hour=$(per_hour $((floor_ns_after - floor_ns_before)))

e2e_until $((alarm_at - $(date +%s) + 20)) xdotool search --onlyvisible --name '^\(Timer elapsed\)' ||
    { echo "the alarm did not ring" >&2; exit 1; }
sleep 10 # ringing: the sound plays in a loop
playing=$(pactl list short sink-inputs | wc -l)
ring_peak=$(status_kib "$pid" VmHWM)
ring_rss=$(status_kib "$pid" VmRSS)
ring_anon=$(status_kib "$pid" RssAnon)
stop pid

# ---- The in-process figures.
latency=$(QT_QPA_PLATFORM=offscreen "$build/bench/ring_latency" 20 2>/dev/null)
ticks=$("$build/bench/tick_bench" --benchmark_format=csv 2>/dev/null)
tick_us() { awk -F, -v name="\"$1\"" '$1 == name {printf "%.1f", $3 / 1000}' <<<"$ticks"; } # real time
latency_value() { awk -v key="$1" '$1 == key {print $3}' <<<"$latency"; }

dock_ratio=$(ratio "$dock_program_median" "$dock_floor_median")
idle_ratio=$(ratio "$idle_peak" "$floor_idle_peak")
cpu_ratio=$(ratio $((ns_after - ns_before)) $((floor_ns_after - floor_ns_before)))
ring_mb=$(kib_to_mb "$ring_peak")
row() { printf '%-40s %-14s %-14s %-6s %-9s %s\n' "$@"; }
echo
row "Figure" "Tockwell" "Floor" "Ratio" "Target" ""
row "----------------------------------------" "--------------" "--------------" "------" "---------" "-----------"
row "Start to icon docked, median of $dock_runs" "$dock_program_median ms" "$dock_floor_median ms" "$dock_ratio" "<= 1.15" \
    "$(verdict "$dock_ratio" 1.15)"
row "  best / worst" "$dock_program_range ms" "$dock_floor_range ms" "" "" ""
row "Peak resident memory, idle (VmHWM)" "$(kib_to_mb "$idle_peak") MB" "$(kib_to_mb "$floor_idle_peak") MB" \
    "$idle_ratio" "<= 1.05" "$(verdict "$idle_ratio" 1.05)"
row "  resident now (VmRSS)" "$(kib_to_mb "$idle_rss") MB" "$(kib_to_mb "$floor_idle_rss") MB" "" "" ""
row "  10 s after start, menu not yet opened" "$(kib_to_mb "$fresh_peak") MB" "$(kib_to_mb "$floor_fresh_peak") MB" \
    "" "" ""
row "CPU time per hour, armed" "$cpu_per_hour s" "$floor_cpu_per_hour s" "$cpu_ratio" "<= 1.10" \
    "$(verdict "$cpu_ratio" 1.10)"
row "  measured over $cpu_seconds s, both at once" "$(seconds $((ns_after - ns_before))) s" \
    "$(seconds $((floor_ns_after - floor_ns_before))) s" "" "" ""
row "  the same by utime + stime" "$(stat_seconds $((ticks_after - ticks_before))) s" \
    "$(stat_seconds $((floor_ticks_after - floor_ticks_before))) s" "" "" ""
row "Peak resident memory, ringing (VmHWM)" "$ring_mb MB" "" "" "<= 33 MB" \
    "$(awk -v m="$ring_mb" 'BEGIN {if (m <= 33) print "met"; else printf "%.1f MB over\n", m - 33}')"
row "  resident now (VmRSS)" "$(kib_to_mb "$ring_rss") MB" "" "" "" ""
row "  of it anonymous (RssAnon)" "$(kib_to_mb "$ring_anon") MB" "" "" "" ""
row "  sound streams playing" "$playing" "" "" "1" ""
row "Ring latency, median of 20 rings" "$(latency_value median) ms" "" "" "" ""
row "  best / worst" "$(latency_value best) / $(latency_value worst) ms" "" "" "" ""
row "One tick, not ringing (tick_bench)" "$(tick_us TickNotRinging) µs" "" "" "" ""
row "One tick, ringing (tick_bench)" "$(tick_us TickRinging) µs" "" "" "" ""
printf '\nLoad average at the start: %s, at the end: %s (%s cores)\n' "$load_before" \
    "$(cut -d' ' -f1-3 /proc/loadavg)" "$(nproc)"
echo "Starts to icon docked, ms: Tockwell ${dock_program[*]}; floor ${dock_floor[*]}"
