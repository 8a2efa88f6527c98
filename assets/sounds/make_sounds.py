#!/usr/bin/env python3
"""Generate the four Colorbook sound effects.

Run:  python3 make_sounds.py

Python 3 standard library only.  Everything is synthesised from scratch
(additive sine synthesis plus a little seeded noise), so re-running the
script always produces byte-identical files:

    s_balon.wav   balloon "bloop"      (screen entries, palette taps)
    tring.wav     sparkly chime        (every tap on a picture region)
    woow.wav      friendly "wooow"     (wrong answer)
    s_menang.wav  happy fanfare        (win)

Output format: RIFF/WAVE, exactly one "fmt " chunk (PCM, tag 1) and one
"data" chunk, 16-bit signed, mono, 44100 Hz.  Each file is trimmed of
silence, faded in/out, DC-free and normalised to a peak of -3 dBFS.
"""

import math
import os
import random
import struct
import sys
import wave

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from genkit import smooth  # noqa: E402

SR = 44100
PEAK_DBFS = -3.0
SEED = 20240611
TWO_PI = 2.0 * math.pi

HERE = os.path.dirname(os.path.abspath(__file__))


# --------------------------------------------------------------------------
# small helpers
# --------------------------------------------------------------------------

def n_samples(seconds):
    return int(round(seconds * SR))


def note_hz(midi):
    """Equal-tempered frequency of a MIDI note number (A4 = 69 = 440 Hz)."""
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def add_into(dst, src, offset):
    """Mix src into dst starting at sample offset (dst grows if needed)."""
    end = offset + len(src)
    if end > len(dst):
        dst.extend([0.0] * (end - len(dst)))
    for i, v in enumerate(src):
        dst[offset + i] += v


def bell_tone(freq, dur, partials, attack=0.002, detune_cents=0.0):
    """Sum of exponentially decaying sine partials.

    partials: list of (ratio, amplitude, decay_time_constant_seconds).
    A second, slightly detuned copy of each partial (detune_cents) adds a
    gentle slow beating shimmer, as in a real bell.
    """
    n = n_samples(dur)
    out = [0.0] * n
    det = 2.0 ** (detune_cents / 1200.0)
    for ratio, amp, tau in partials:
        f = freq * ratio
        if f >= SR * 0.45:           # never go near Nyquist
            continue
        copies = [(f, 1.0)] if detune_cents == 0.0 else [(f, 0.8), (f * det, 0.2)]
        for fc, share in copies:
            w = TWO_PI * fc / SR
            a = amp * share
            k = -1.0 / (tau * SR)
            for i in range(n):
                out[i] += a * math.exp(k * i) * math.sin(w * i)
    na = max(1, n_samples(attack))
    for i in range(min(na, n)):
        out[i] *= smooth(i / na)
    return out


def one_pole_lowpass(x, cutoff):
    a = 1.0 - math.exp(-TWO_PI * cutoff / SR)
    y = 0.0
    out = []
    for v in x:
        y += a * (v - y)
        out.append(y)
    return out


def dc_block(x, cutoff=15.0):
    """First-order high-pass (removes any DC / sub-audio drift)."""
    r = math.exp(-TWO_PI * cutoff / SR)
    out = []
    px = 0.0
    py = 0.0
    for v in x:
        py = v - px + r * py
        px = v
        out.append(py)
    return out


def finish(x, fade_in=0.002, fade_out=0.015, trim_db=-66.0, peak_dbfs=PEAK_DBFS):
    """DC-block, trim silence, fade, zero the mean, normalise to peak_dbfs."""
    x = dc_block(x)
    peak = max(abs(v) for v in x)
    thr = peak * 10.0 ** (trim_db / 20.0)
    start = 0
    while start < len(x) and abs(x[start]) < thr:
        start += 1
    end = len(x)
    while end > start and abs(x[end - 1]) < thr:
        end -= 1
    x = x[start:end]
    n = len(x)

    # fade window (raised-cosine ends, 1.0 in the middle)
    fi = max(1, n_samples(fade_in))
    fo = max(1, n_samples(fade_out))
    win = [1.0] * n
    for i in range(min(fi, n)):
        win[i] = 0.5 - 0.5 * math.cos(math.pi * i / fi)
    for i in range(min(fo, n)):
        j = n - 1 - i
        win[j] = min(win[j], 0.5 - 0.5 * math.cos(math.pi * i / fo))
    x = [v * w for v, w in zip(x, win)]

    # remove residual DC while keeping the faded ends at exactly zero:
    # subtract c * window with c chosen so the sum becomes 0.
    c = sum(x) / sum(win)
    x = [v - c * w for v, w in zip(x, win)]

    peak = max(abs(v) for v in x)
    gain = (10.0 ** (peak_dbfs / 20.0)) / peak
    return [v * gain for v in x]


def write_wav(name, x):
    path = os.path.join(HERE, name)
    frames = bytearray()
    for v in x:
        s = int(round(v * 32767.0))
        if s > 32767:
            s = 32767
        elif s < -32768:
            s = -32768
        frames += struct.pack('<h', s)
    w = wave.open(path, 'wb')
    try:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.setcomptype('NONE', 'not compressed')
        w.writeframes(bytes(frames))
    finally:
        w.close()
    return path


# --------------------------------------------------------------------------
# the sounds
# --------------------------------------------------------------------------

def make_balon(rng):
    """Soft balloon "bloop": quick upward glide 330 -> 800 Hz, round body."""
    dur = 0.21
    n = n_samples(dur)
    f0, f1 = 330.0, 800.0
    glide = 0.065                       # seconds to reach the top
    phase = 0.0
    out = []
    for i in range(n):
        t = i / SR
        g = min(t / glide, 1.0)
        g = 1.0 - (1.0 - g) ** 2        # ease-out: fast start, soft landing
        f = f0 * (f1 / f0) ** g
        f *= 1.0 - 0.03 * smooth((t - glide) / 0.12)   # tiny relaxing droop
        phase += TWO_PI * f / SR
        # amplitude: 5 ms soft attack, then a round exponential decay
        env = smooth(t / 0.005) * math.exp(-t / 0.055)
        # body: fundamental plus a little 2nd/3rd harmonic that fades faster
        bright = math.exp(-t / 0.03)
        s = (math.sin(phase)
             + 0.22 * bright * math.sin(2.0 * phase)
             + 0.06 * bright * math.sin(3.0 * phase))
        out.append(env * s)

    # a very soft, dark "puff" at the onset (filtered seeded noise, 12 ms)
    nn = n_samples(0.012)
    noise = [rng.uniform(-1.0, 1.0) for _ in range(nn)]
    noise = one_pole_lowpass(one_pole_lowpass(noise, 1800.0), 1800.0)
    for i in range(nn):
        t = i / SR
        e = smooth(t / 0.002) * math.exp(-t / 0.003)
        out[i] += 0.5 * e * noise[i]
    return finish(out, fade_in=0.002, fade_out=0.02)


TRING_PARTIALS = [
    # ratio, amplitude, decay tau (s)  -- bell-like, inharmonic, highs die fast
    (1.000, 1.00, 0.22),
    (2.005, 0.22, 0.12),
    (2.760, 0.16, 0.08),
    (4.070, 0.05, 0.045),
    (5.400, 0.025, 0.03),
]


def make_tring():
    """Two-note upward chime A5 -> E6 with inharmonic decaying partials."""
    dur = 0.72
    out = [0.0] * n_samples(dur)
    a5 = bell_tone(note_hz(81), 0.65, TRING_PARTIALS, attack=0.002, detune_cents=3.0)
    e6 = bell_tone(note_hz(88), 0.65, TRING_PARTIALS, attack=0.002, detune_cents=3.0)
    add_into(out, [0.55 * v for v in a5], 0)
    add_into(out, [0.75 * v for v in e6], n_samples(0.065))
    return finish(out, fade_in=0.001, fade_out=0.12)


def make_woow():
    """Friendly cartoon "wooow": soft 'oo' vowel sliding 640 -> 330 Hz."""
    dur = 0.80
    n = n_samples(dur)
    phase = 0.0
    out = []
    for i in range(n):
        t = i / SR
        # pitch: small lift at the start (the "w"), then a long easy fall
        if t < 0.07:
            f = 560.0 + (640.0 - 560.0) * smooth(t / 0.07)
        else:
            u = (t - 0.07) / (dur - 0.07)
            u = smooth(u) * 0.7 + u * 0.3
            f = 640.0 * (330.0 / 640.0) ** u
        # a cartoonish wobble that grows toward the end (max +-2.5 %)
        vib_depth = 0.025 * smooth((t - 0.25) / 0.35)
        f *= 1.0 + vib_depth * math.sin(TWO_PI * 6.0 * t)
        phase += TWO_PI * f / SR
        # timbre opens up like lips rounding for "wooo"
        open_ = smooth(t / 0.12)
        s = (math.sin(phase)
             + 0.30 * open_ * math.sin(2.0 * phase)
             + 0.10 * open_ * math.sin(3.0 * phase)
             + 0.035 * open_ * math.sin(4.0 * phase))
        # amplitude: 40 ms soft onset, gentle sustain, long soft tail
        # the level sinks along with the pitch ("deflating"), so the cue
        # stays soft and friendly rather than a loud sustained tone
        env = smooth(t / 0.04) * (1.0 - 0.5 * t / dur)
        env *= 1.0 - smooth((t - (dur - 0.32)) / 0.32)
        out.append(env * s)
    return finish(out, fade_in=0.003, fade_out=0.03, peak_dbfs=-8.0)


def make_menang(rng):
    """Happy fanfare: C5-E5-G5-C6 arpeggio, bright C major chord, sparkle."""
    total = 2.1
    out = [0.0] * n_samples(total)

    # soft, bright mallet/brass-ish note: harmonic partials, gentle decay
    note_partials = [
        (1.0, 1.00, 0.45),
        (2.0, 0.40, 0.30),
        (3.0, 0.18, 0.20),
        (4.0, 0.08, 0.14),
        (5.0, 0.035, 0.10),
    ]
    step = 0.11
    arp = [72, 76, 79, 84]                      # C5 E5 G5 C6
    for k, m in enumerate(arp):
        tone = bell_tone(note_hz(m), 0.5, note_partials, attack=0.006, detune_cents=4.0)
        # shorten each arpeggio note so the line stays crisp
        nt = len(tone)
        for i in range(nt):
            tone[i] *= 1.0 - smooth((i / SR - 0.22) / 0.25)
        add_into(out, [0.45 * v for v in tone], n_samples(k * step))

    # final chord, a touch brighter, ringing out with a natural decay
    chord_start = len(arp) * step + 0.02
    chord = [72, 76, 79, 84, 88]                # C5 E5 G5 C6 E6
    chord_partials = [
        (1.0, 1.00, 0.55),
        (2.0, 0.45, 0.38),
        (3.0, 0.22, 0.26),
        (4.0, 0.10, 0.18),
        (5.0, 0.05, 0.12),
    ]
    chord_len = total - chord_start
    levels = [0.30, 0.26, 0.26, 0.30, 0.20]
    for m, lv in zip(chord, levels):
        tone = bell_tone(note_hz(m), chord_len, chord_partials,
                         attack=0.008, detune_cents=5.0)
        nt = len(tone)
        for i in range(nt):
            # let the exponential ring finish smoothly toward the end
            tone[i] *= 1.0 - smooth((i / SR - (chord_len - 0.6)) / 0.6)
        add_into(out, [lv * v for v in tone], n_samples(chord_start))

    # a little sparkle: quiet, short, high chime pings on the C pentatonic
    sparkle_notes = [96, 98, 100, 103, 105]      # C7 D7 E7 G7 A7 (2.1-3.5 kHz)
    sparkle_partials = [(1.0, 1.0, 0.09), (2.76, 0.10, 0.03)]
    t = chord_start + 0.03
    while t < chord_start + 0.75:
        m = rng.choice(sparkle_notes)
        tone = bell_tone(note_hz(m), 0.35, sparkle_partials, attack=0.002)
        lv = 0.07 * (1.0 - 0.6 * (t - chord_start) / 0.75)
        add_into(out, [lv * v for v in tone], n_samples(t))
        t += rng.uniform(0.05, 0.09)

    out = out[:n_samples(total)]
    return finish(out, fade_in=0.002, fade_out=0.05)


def main():
    rng = random.Random(SEED)
    sounds = [
        ('s_balon.wav', make_balon(rng)),
        ('tring.wav', make_tring()),
        ('woow.wav', make_woow()),
        ('s_menang.wav', make_menang(rng)),
    ]
    for name, data in sounds:
        write_wav(name, data)
        peak = max(abs(v) for v in data)
        print('%-13s %.3f s  peak %.2f dBFS' % (
            name, len(data) / SR, 20.0 * math.log10(peak)))


if __name__ == '__main__':
    main()
