#!/usr/bin/env python3
"""Synthesises Tockwell's sounds into resources/sounds/.

Every sound is made here from nothing but arithmetic, so the output is the
same bytes on every run (the only randomness comes from a seeded generator).

The alarm sounds are played over and over with no gap, so each one is built
as a loop: tones that run across the seam complete a whole number of cycles,
and anything with a tail (bell decay, echo) is rendered circularly so the tail
of the last beat rings on into the start of the file exactly as it would into
the next repetition.

Usage:  python3 resources/make-sounds.py
"""

import math
import os
import random
import struct
import wave

RATE = 22050
PEAK = 10 ** (-3 / 20)  # -3 dBFS leaves headroom for the resampler in the mixer
NYQUIST_SAFE = 10000.0  # partials above this would alias at 22050 Hz
TWO_PI = 2 * math.pi

OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sounds")


# ---------------------------------------------------------------- helpers

def samples(seconds):
    return int(round(seconds * RATE))


def looped_phase(freqs):
    """Running phase (in cycles) of an oscillator following `freqs`, bent
    very slightly so it lands on a whole number of cycles at the end of the
    loop. The correction is a constant offset of a tiny fraction of a hertz,
    inaudible, and it makes the waveform continue across the seam."""
    n = len(freqs)
    phase = [0.0] * n
    acc = 0.0
    for i, f in enumerate(freqs):
        phase[i] = acc
        acc += f / RATE
    residual = acc - round(acc)
    return [p - residual * i / n for i, p in enumerate(phase)]


def add_wrapped(buf, start, sound):
    """Mixes `sound` into `buf` from `start`, wrapping past the end, so a
    tail that outlasts the loop reappears at the beginning."""
    n = len(buf)
    for i, v in enumerate(sound):
        buf[(start + i) % n] += v


def ramp(i, length):
    """Raised-cosine 0..1 over `length` samples; avoids clicks at note edges."""
    if i >= length:
        return 1.0
    return 0.5 - 0.5 * math.cos(math.pi * i / length)


def edge_fade(buf, ms=4):
    """Forces a one-shot sound to start and end at silence."""
    k = samples(ms / 1000)
    n = len(buf)
    for i in range(k):
        g = ramp(i, k)
        buf[i] *= g
        buf[n - 1 - i] *= g
    return buf


class Resonator:
    """Two-pole resonator: rings at `freq` and dies away with time constant
    `tau` seconds. An impulse of 1 gives a decaying sine of amplitude 1."""

    def __init__(self, freq, tau):
        w = TWO_PI * freq / RATE
        r = math.exp(-1.0 / (tau * RATE))
        self.a1 = 2 * r * math.cos(w)
        self.a2 = -r * r
        self.gain = math.sin(w)
        self.y1 = self.y2 = 0.0

    def step(self, x):
        y = self.gain * x + self.a1 * self.y1 + self.a2 * self.y2
        self.y2, self.y1 = self.y1, y
        return y


class BandPass:
    """Biquad band-pass (constant peak gain) whose centre can move while it
    runs; used for the vocal-tract formants of the rooster."""

    def __init__(self):
        self.x1 = self.x2 = self.y1 = self.y2 = 0.0
        self.set(1000.0, 200.0)

    def set(self, freq, bandwidth):
        w = TWO_PI * freq / RATE
        q = freq / bandwidth
        alpha = math.sin(w) / (2 * q)
        a0 = 1 + alpha
        self.b0 = alpha / a0
        self.b2 = -alpha / a0
        self.a1 = -2 * math.cos(w) / a0
        self.a2 = (1 - alpha) / a0

    def step(self, x):
        y = (self.b0 * x + self.b2 * self.x2
             - self.a1 * self.y1 - self.a2 * self.y2)
        self.x2, self.x1 = self.x1, x
        self.y2, self.y1 = self.y1, y
        return y


def run_periodic(excitation, process):
    """Feeds a loop's excitation through a stateful `process` twice and keeps
    the second pass: by then the filters carry the previous repetition's
    tail, which is exactly what a listener hears when the loop repeats."""
    n = len(excitation)
    out = [0.0] * n
    for rep in range(2):
        for i in range(n):
            y = process(excitation[i], i)
            if rep:
                out[i] = y
    return out


def remove_dc(buf):
    mean = sum(buf) / len(buf)
    return [v - mean for v in buf]


def normalise(buf):
    top = max(abs(v) for v in buf) or 1.0
    return [v * PEAK / top for v in buf]


def write_wav(name, buf):
    frames = bytearray()
    for v in buf:
        s = int(round(v * 32767))
        frames += struct.pack("<h", max(-32768, min(32767, s)))
    path = os.path.join(OUT_DIR, name)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))
    print("%-15s %6.3f s" % (name, len(buf) / RATE))


# ---------------------------------------------------------------- sounds

def alarm():
    """Old-fashioned twin-bell clock: a hammer flicking between two slightly
    mistuned bells about 24 times a second, in two bursts per loop."""
    rng = random.Random(1)
    n = samples(2.0)
    strikes_a = [0.0] * n
    strikes_b = [0.0] * n
    strike_rate = 24.0
    for burst_start in (0.0, 1.0):
        t = burst_start + 0.01
        k = 0
        while t < burst_start + 0.72:
            target = strikes_a if k % 2 == 0 else strikes_b
            target[samples(t) % n] += 0.8 + 0.2 * rng.random()
            t += 1.0 / strike_rate * (0.97 + 0.06 * rng.random())
            k += 1

    # Small-bell partials are inharmonic; the upper ones die quickly, which
    # is what gives a struck bell its bright "ting" and mellow ring.
    ratios = [(1.0, 1.0, 0.35), (2.76, 0.55, 0.14), (5.40, 0.30, 0.06)]
    bells = []
    for base, strikes in ((1760.0, strikes_a), (1865.0, strikes_b)):
        for ratio, amp, tau in ratios:
            if base * ratio < NYQUIST_SAFE:
                bells.append((Resonator(base * ratio, tau), amp, strikes))

    def ring(_, i):
        return sum(amp * res.step(strikes[i]) for res, amp, strikes in bells)

    out = run_periodic([0.0] * n, ring)
    # The hammer's tick: a very short noise click on each strike.
    clicks = [0.0] * n
    for strikes in (strikes_a, strikes_b):
        for i, v in enumerate(strikes):
            if v:
                for j in range(samples(0.002)):
                    clicks[(i + j) % n] += v * 0.35 * (rng.random() * 2 - 1) * (1 - j / samples(0.002))
    out = [a + b for a, b in zip(out, clicks)]
    return normalise(remove_dc(out))


def alien():
    """A theremin-like voice gliding up and down with a fast warble, ring
    modulated against a second oscillator for an other-worldly edge."""
    length = 2.4
    n = samples(length)
    freqs = []
    tremolo = []
    for i in range(n):
        t = i / RATE
        glide = 0.55 * math.sin(TWO_PI * t / length)
        warble = 0.22 * math.sin(TWO_PI * 22 * t / length)  # ~9 Hz, whole cycles per loop
        freqs.append(560.0 * 2 ** (glide + warble))
        tremolo.append(0.8 + 0.2 * math.sin(TWO_PI * 10 * t / length))
    voice = looped_phase(freqs)
    carrier = looped_phase([330.0 + 90.0 * math.sin(TWO_PI * 3 * i / n) for i in range(n)])
    out = []
    for i in range(n):
        p = TWO_PI * voice[i]
        tone = math.sin(p) + 0.25 * math.sin(2 * p) + 0.1 * math.sin(3 * p)
        ringmod = math.sin(p) * math.sin(TWO_PI * carrier[i])
        out.append(tremolo[i] * (0.75 * tone + 0.45 * ringmod))
    return normalise(remove_dc(out))


def easy_does_it():
    """A soft chime climbing a major pentatonic scale; each note is allowed to
    ring into the next so the loop floats rather than pokes."""
    n = samples(3.0)
    buf = [0.0] * n
    notes = [523.25, 587.33, 659.26, 783.99, 880.00, 1046.50]  # C5 D5 E5 G5 A5 C6
    step = 0.5
    note_len = samples(2.2)
    attack = samples(0.03)
    release = samples(0.4)
    for k, f in enumerate(notes):
        amp = 0.8 + 0.04 * k  # the climb swells a touch
        note = []
        for i in range(note_len):
            t = i / RATE
            env = ramp(i, attack) * math.exp(-t / 0.7)
            if i > note_len - release:
                env *= ramp(note_len - i, release)
            p = TWO_PI * f * t
            # Mostly pure, with a faint octave and a soft bell partial.
            v = (math.sin(p) + 0.18 * math.sin(2 * p)
                 + 0.06 * math.sin(2.76 * p) * math.exp(-t / 0.25))
            note.append(amp * env * v)
        add_wrapped(buf, samples(0.02 + k * step), note)
    return normalise(remove_dc(buf))


def rooster():
    """A synthetic cock-a-doodle-doo: a harsh voiced source (bright harmonic
    buzz with pitch roughness) shaped by moving formant filters, in four
    syllables with the last one long and falling."""
    rng = random.Random(7)
    n = samples(2.6)
    # (start s, length s, f0 points, F1 points, F2 points, loudness)
    syllables = [
        (0.05, 0.13, (560, 760, 700), (850, 1000, 900), (1700, 1900, 1800), 0.8),
        (0.21, 0.10, (700, 820, 780), (950, 1050, 950), (1600, 1750, 1700), 0.75),
        (0.35, 0.22, (780, 900, 880), (700, 900, 850), (1300, 1600, 1500), 0.9),
        (0.61, 0.12, (860, 930, 900), (800, 950, 900), (1500, 1700, 1600), 0.85),
        (0.77, 0.85, (900, 1020, 620), (850, 750, 600), (1600, 1350, 1000), 1.0),
    ]

    def curve(points, x):
        # Piecewise-linear through three points at x = 0, 0.4, 1.
        a, b, c = points
        if x < 0.4:
            return a + (b - a) * x / 0.4
        return b + (c - b) * (x - 0.4) / 0.6

    f0 = [0.0] * n
    f1 = [800.0] * n
    f2 = [1500.0] * n
    gain = [0.0] * n
    for start, dur, fp, f1p, f2p, loud in syllables:
        s0, length = samples(start), samples(dur)
        att, rel = samples(0.015), samples(0.05)
        for i in range(length):
            x = i / length
            env = ramp(i, att) * ramp(length - i, rel)
            f0[s0 + i] = curve(fp, x)
            f1[s0 + i] = curve(f1p, x)
            f2[s0 + i] = curve(f2p, x)
            gain[s0 + i] = loud * env
    # Vibrato and random pitch jitter make the voice rough rather than tonal.
    jitter = 0.0
    for i in range(n):
        jitter = 0.995 * jitter + 0.005 * (rng.random() * 2 - 1)
        f0[i] *= 1 + 0.02 * math.sin(TWO_PI * 28 * i / RATE) + 0.6 * jitter
    phase = 0.0
    source = [0.0] * n
    for i in range(n):
        if gain[i] == 0.0:
            phase = 0.0
            continue
        phase += f0[i] / RATE
        p = TWO_PI * phase
        # Band-limited buzz: harmonics with gentle roll-off up to the limit.
        v = 0.0
        k = 1
        while k * f0[i] < NYQUIST_SAFE:
            v += math.sin(k * p) / k ** 0.7
            k += 1
        # A touch of sub-harmonic growl and breath noise.
        v *= 1 + 0.3 * math.sin(p / 2)
        v += 0.5 * (rng.random() * 2 - 1)
        source[i] = gain[i] * v
    bands = [BandPass(), BandPass(), BandPass()]
    out = [0.0] * n
    for i in range(n):
        if i % 32 == 0:
            bands[0].set(f1[i], 260.0)
            bands[1].set(f2[i], 320.0)
            bands[2].set(3000.0, 500.0)
        x = source[i]
        out[i] = (1.0 * bands[0].step(x) + 0.8 * bands[1].step(x)
                  + 0.35 * bands[2].step(x) + 0.08 * x)
    return normalise(remove_dc(edge_fade(out)))


def siren():
    """One slow wail per loop: the pitch climbs from 600 Hz to 1300 Hz and
    sinks back, with a hollow, square-ish timbre like a motor siren."""
    length = 2.4
    n = samples(length)
    freqs = [600.0 + 700.0 * math.sin(math.pi * i / n) ** 2 for i in range(n)]
    phase = looped_phase(freqs)
    out = []
    for i in range(n):
        p = TWO_PI * phase[i]
        v = 0.0
        for k, amp in ((1, 1.0), (3, 0.3), (5, 0.12), (7, 0.05)):
            if k * freqs[i] < NYQUIST_SAFE:
                v += amp * math.sin(k * p)
        out.append(v)
    return normalise(remove_dc(out))


def submarine():
    """A sonar ping that rings out in the water, its echo coming back a
    moment later, softer and a little lower, over a faint deep rumble."""
    rng = random.Random(3)
    n = samples(3.0)
    buf = [0.0] * n

    def ping(freq, amp, tau, dur, dark):
        out = []
        for i in range(samples(dur)):
            t = i / RATE
            env = ramp(i, samples(0.004)) * math.exp(-t / tau)
            if i > samples(dur) - samples(0.1):
                env *= ramp(samples(dur) - i, samples(0.1))
            f = freq * (1 + 0.012 * math.exp(-t / 0.05))  # slight drop as it sounds
            p = TWO_PI * f * t
            out.append(amp * env * (math.sin(p) + (0.15 - dark) * math.sin(2 * p)))
        return out

    add_wrapped(buf, samples(0.05), ping(1180.0, 1.0, 0.45, 2.4, 0.0))
    add_wrapped(buf, samples(1.25), ping(1165.0, 0.38, 0.40, 2.2, 0.1))
    add_wrapped(buf, samples(2.15), ping(1160.0, 0.14, 0.35, 2.0, 0.1))

    # Rumble: low-passed noise, run through its filter as a loop so it has
    # no seam either.
    noise = [rng.random() * 2 - 1 for _ in range(n)]
    low = Resonator(70.0, 0.05)

    def rumble(x, _):
        return low.step(x)

    deep = run_periodic(noise, rumble)
    top = max(abs(v) for v in deep) or 1.0
    return normalise(remove_dc([a + 0.05 * b / top for a, b in zip(buf, deep)]))


def watch():
    """A digital watch alarm: two quick piezo beeps, a pause, two more, and
    a longer rest, at the 4096 Hz a watch crystal divides down to."""
    n = samples(1.0)
    buf = [0.0] * n
    beep_len = samples(0.07)
    edge = samples(0.002)
    for start in (0.02, 0.14, 0.52, 0.64):
        s0 = samples(start)
        for i in range(beep_len):
            env = ramp(i, edge) * ramp(beep_len - i, edge)
            p = TWO_PI * 4096.0 * i / RATE
            buf[s0 + i] += env * (math.sin(p) + 0.2 * math.sin(2 * p))
    return normalise(remove_dc(buf))


def alert():
    """The program's own short beep, for desktops whose system bell is mute."""
    n = samples(0.2)
    edge = samples(0.008)
    out = []
    for i in range(n):
        p = TWO_PI * 987.77 * i / RATE  # B5: clear without being shrill
        env = ramp(i, edge) * ramp(n - 1 - i, edge)
        out.append(env * (math.sin(p) + 0.3 * math.sin(2 * p) + 0.1 * math.sin(3 * p)))
    return normalise(out)


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    for name, make in (
        ("Alarm.wav", alarm),
        ("Alien.wav", alien),
        ("EasyDoesIt.wav", easy_does_it),
        ("Rooster.wav", rooster),
        ("Siren.wav", siren),
        ("Submarine.wav", submarine),
        ("Watch.wav", watch),
        ("Alert.wav", alert),
    ):
        write_wav(name, make())


if __name__ == "__main__":
    main()
