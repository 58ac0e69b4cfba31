# Sound: the null sink's monitor, recorded for the whole case, and what the
# recording holds between two moments of the wall clock.

# A recording lies in the case's folder: sound.wav, with where it begins on
# the wall clock in sound.from and, once stopped, where it ends in sound.to.

e2e_recording_started() { (($(stat -c %s "$e2e_dir/sound.wav" 2>/dev/null || echo 0) > 44)); }

# Records the null sink from now on; the moment the recording begins goes
# into the variable named.
e2e_record_start() { # [from_variable]
    e2e_record_begin
    e2e_record_place "${1:-}"
}

# The recorder alone, for a case that must not wait for it to get going
# (the ring comes meanwhile); e2e_record_place afterwards.
e2e_record_begin() {
    rm -f "$e2e_dir/sound.from" "$e2e_dir/sound.to"
    parec -d nullsink.monitor --latency-msec=20 --file-format=wav "$e2e_dir/sound.wav" 2>"$e2e_dir/parec.log" &
    e2e_parec_pid=$!
}

# Finds where the recording lies on the wall clock; that moment goes into
# the variable named.
e2e_record_place() { # [from_variable]
    # An idle null sink renders in blocks of two seconds: the first samples
    # come when the running block ends, then every 20 ms.
    e2e_until 5 e2e_recording_started ||
        e2e_fail "the recording of the null sink did not start"
    # What the recording holds always lags the wall clock a little; the
    # least lag seen over half a second is the best guess.
    local _end=$(($(e2e_now_ms) + 500)) _now _bytes _t0 _from=
    while (($(e2e_now_ms) < _end)); do
        _bytes=$(stat -c %s "$e2e_dir/sound.wav")
        _now=$(e2e_now_ms)
        _t0=$((_now - (_bytes - 44) * 1000 / e2e_bytes_per_s))
        [ -z "$_from" ] || ((_t0 < _from)) && _from=$_t0
        sleep 0.01
    done
    echo "$_from" >"$e2e_dir/sound.from"
    e2e_log "recording the null sink"
    e2e_return "${1:-}" "$_from"
}

# Stops the recorder; where the recording ends on the wall clock goes into
# the variable named.
e2e_record_stop() { # [to_variable]
    local _recording=$e2e_dir/sound.wav _to
    kill "$e2e_parec_pid" 2>/dev/null
    wait "$e2e_parec_pid" 2>/dev/null
    e2e_parec_pid=
    [ "$(soxi -r "$_recording") $(soxi -c "$_recording") $(soxi -b "$_recording")" = "44100 2 16" ] ||
        e2e_fail "the recording is not 44100 Hz, two channels of 16 bits: $(soxi "$_recording")"
    _to=$(($(e2e_record_from) + $(soxi -D "$_recording" | awk '{ printf "%d", $1 * 1000 }')))
    echo "$_to" >"$e2e_dir/sound.to"
    e2e_return "${1:-}" "$_to"
}

# Where the recording begins and ends on the wall clock; the end, only once it has stopped.
e2e_record_from() { cat "$e2e_dir/sound.from"; }
e2e_record_to() { cat "$e2e_dir/sound.to" 2>/dev/null; }

e2e_seconds_of() { # real_ms: the same moment in the recording, in seconds
    awk -v ms=$(($1 - $(e2e_record_from))) 'BEGIN { printf "%.3f", (ms < 0 ? 0 : ms) / 1000 }'
}

# A window of the recording between two real moments, as sox's trim takes it.
e2e_window_of() { # from_ms to_ms
    local to=$2 end
    end=$(e2e_record_to)
    [ -n "$end" ] && ((to > end)) && to=$end
    echo "$(e2e_seconds_of "$1") $(e2e_seconds_of $((to - $1 + $(e2e_record_from))))"
}

# The RMS amplitude of the recording between two real moments.
e2e_rms() { # from_ms to_ms
    # shellcheck disable=SC2046
    sox "$e2e_dir/sound.wav" -n trim $(e2e_window_of "$1" "$2") stat 2>&1 | awk '/^RMS +amplitude/ { print $3 }'
}

# While the recording still runs: whether what the sink played since a real
# moment holds sound. It reads the samples written so far straight from the
# file (its header is not final until the recorder stops), so a case can
# wait for the sound before it answers the ring instead of assuming it came.
e2e_heard_since() { # from_ms
    local skip=$((44 + ($1 - $(e2e_record_from)) * e2e_bytes_per_s / 1000))
    ((skip < 44)) && skip=44
    skip=$((skip / 4 * 4))
    tail -c +$((skip + 1)) "$e2e_dir/sound.wav" |
        sox -t raw -r 44100 -c 2 -b 16 -e signed-integer - -n stat 2>&1 |
        awk '/^RMS +amplitude/ { found = 1; exit !($3 > 0.01) } END { if (!found) exit 1 }'
}

e2e_silent() { # from_ms to_ms
    awk -v rms="$(e2e_rms "$1" "$2")" 'BEGIN { exit !(rms != "" && rms < 0.0005) }'
}

e2e_sounding() { # from_ms to_ms
    awk -v rms="$(e2e_rms "$1" "$2")" 'BEGIN { exit !(rms != "" && rms > 0.01) }'
}

# The first (or last) moment with sound between two real moments, empty
# when all of it is silent.
e2e_sound_edge() { # first|last from_ms to_ms
    local to=$3 rest end reverse=
    end=$(e2e_record_to)
    [ -n "$end" ] && ((to > end)) && to=$end
    [ "$1" = last ] && reverse=reverse
    # shellcheck disable=SC2046
    rest=$(sox "$e2e_dir/sound.wav" -n trim $(e2e_window_of "$2" "$to") $reverse silence 1 0.005 0.5% stat 2>&1 |
        awk '/^Length/ { printf "%d", $3 * 1000 }')
    [ -n "$rest" ] && ((rest > 0)) || return 0
    if [ "$1" = first ]; then
        echo $((to - rest))
    else
        echo $(($2 + rest))
    fi
}

# Checks that the recording holds the sound of a ring whose dialog appeared at ring_ms.
e2e_expect_ring_sound() { # ring_ms what
    local onset
    onset=$(e2e_sound_edge first $(($1 - 1000)) $(($1 + 5000)))
    [ -n "$onset" ] || e2e_fail "$2 made no sound"
    e2e_log "$2: the sound reached the recording $((onset - $1)) ms after the dialog appeared"
    ((onset - $1 <= e2e_sound_bound_ms)) || e2e_fail "the sound of $2 came $((onset - $1)) ms after its dialog"
    ((onset > $1 - 1000)) || e2e_fail "the sound of $2 began before its dialog"
}
