#!/usr/bin/env python3
"""Synthesises every sound clip of the game into assets/audio/.

16-bit mono PCM WAV at 22050 Hz, written with the wave module; standard library only.
Each clip has its own seed (taken from its file name), so a re-run writes the same bytes.
Also writes assets/audio/README.md, the list of clips and the sound-board slot each fills.

Usage: python3 tools/make_sounds.py [--out AUDIO_DIR]
"""

import argparse
import math
import os
import random
import struct
import sys
import wave
import zlib

RATE = 22050
TAU = 2.0 * math.pi
MAX_FOLDER_BYTES = 3 * 1024 * 1024
MAX_MUSIC_BYTES = 800 * 1024


# ---------------------------------------------------------------- building blocks

def count(seconds):
    return int(round(seconds * RATE))


def as_track(value, n):
    """A per-sample list from a constant, a list or a function of time."""
    if callable(value):
        return [value(i / RATE) for i in range(n)]
    if isinstance(value, list):
        return value
    return [float(value)] * n


def osc(freq, seconds, shape="sine", duty=0.5, phase=0.0):
    n = count(seconds)
    f = as_track(freq, n)
    out = [0.0] * n
    ph = phase
    for i in range(n):
        p = ph % 1.0
        if shape == "sine":
            v = math.sin(TAU * p)
        elif shape == "square":
            v = (1.0 if p < duty else -1.0) + (1.0 - 2.0 * duty)  # zero mean at any duty
        elif shape == "saw":
            v = 2.0 * p - 1.0
        else:  # triangle
            v = 4.0 * p - 1.0 if p < 0.5 else 3.0 - 4.0 * p
        out[i] = v
        ph += f[i] / RATE
    return out


def noise(seconds, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(count(seconds))]


def brown(seconds, rng):
    out, v = [], 0.0
    for _ in range(count(seconds)):
        v = 0.98 * v + 0.1 * rng.uniform(-1.0, 1.0)
        out.append(v)
    return out


def smooth_random(seconds, rng, rate_hz):
    """Slowly wandering value in [-1, 1], for jitter and flutter."""
    n = count(seconds)
    step = max(1, int(RATE / rate_hz))
    knots = [rng.uniform(-1.0, 1.0) for _ in range(n // step + 2)]
    out = []
    for i in range(n):
        k, t = divmod(i, step)
        t /= step
        t = t * t * (3 - 2 * t)
        out.append(knots[k] + (knots[k + 1] - knots[k]) * t)
    return out


def decay(seconds, tau, attack=0.002):
    n = count(seconds)
    a = max(1, count(attack))
    return [min(1.0, i / a) * math.exp(-(i / RATE) / tau) for i in range(n)]


def adsr(seconds, attack, dec, sustain, release):
    n = count(seconds)
    out = []
    for i in range(n):
        t = i / RATE
        if t < attack:
            v = t / attack
        elif t < attack + dec:
            v = 1.0 - (1.0 - sustain) * (t - attack) / dec
        else:
            v = sustain
        left = seconds - t
        if left < release:
            v *= max(0.0, left / release)
        out.append(v)
    return out


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def gain(a, k):
    return [x * k for x in a]


def add(dst, src, at=0.0, level=1.0, wrap=False):
    """Mixes src into dst from `at` seconds; extends dst, or wraps round for loops."""
    start = count(at)
    if wrap:
        n = len(dst)
        for i, v in enumerate(src):
            dst[(start + i) % n] += v * level
        return dst
    need = start + len(src)
    if need > len(dst):
        dst.extend([0.0] * (need - len(dst)))
    for i, v in enumerate(src):
        dst[start + i] += v * level
    return dst


def lowpass(x, cutoff):
    """One-pole low-pass; the cutoff may change per sample."""
    fc = as_track(cutoff, len(x))
    out, y = [], 0.0
    for v, f in zip(x, fc):
        y += (1.0 - math.exp(-TAU * f / RATE)) * (v - y)
        out.append(y)
    return out


def highpass(x, cutoff):
    low = lowpass(x, cutoff)
    return [v - l for v, l in zip(x, low)]


def biquad(x, kind, freq, q=0.707):
    """RBJ band-pass (0 dB peak), low-pass or high-pass with a fixed centre."""
    w0 = TAU * freq / RATE
    cw, alpha = math.cos(w0), math.sin(w0) / (2.0 * q)
    if kind == "band":
        b = (alpha, 0.0, -alpha)
    elif kind == "low":
        b = ((1 - cw) / 2, 1 - cw, (1 - cw) / 2)
    else:
        b = ((1 + cw) / 2, -(1 + cw), (1 + cw) / 2)
    a0, a1, a2 = 1 + alpha, -2 * cw, 1 - alpha
    b0, b1, b2 = (c / a0 for c in b)
    a1, a2 = a1 / a0, a2 / a0
    out = []
    x1 = x2 = y1 = y2 = 0.0
    for v in x:
        y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, y
        out.append(y)
    return out


def soft_clip(x, drive=1.0):
    return [math.tanh(v * drive) for v in x]


def finish(x, peak=0.89, fade_in=0.002, fade_out=0.02, loop=False):
    """Removes DC, normalises to `peak` and fades both ends so no clip clicks.

    A loop keeps its ends (they already meet) and only has its mean taken out."""
    if loop:
        mean = sum(x) / len(x)
        x = [v - mean for v in x]
        fade_in = fade_out = 0.0
    else:
        x = highpass(x, 20.0)
    top = max((abs(v) for v in x), default=0.0) or 1.0
    out = [v * peak / top for v in x]
    fi, fo = count(fade_in), count(fade_out)
    for i in range(min(fi, len(out))):
        out[i] *= i / fi
    for i in range(min(fo, len(out))):
        out[len(out) - 1 - i] *= i / fo
    return out


def midi(note):
    """Frequency of a note name such as "C5", "F#4" or "Bb3"."""
    names = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
    semitone = names[note[0]]
    rest = note[1:]
    if rest[0] == "#":
        semitone, rest = semitone + 1, rest[1:]
    elif rest[0] == "b":
        semitone, rest = semitone - 1, rest[1:]
    number = semitone + 12 * (int(rest) + 1)
    return 440.0 * 2 ** ((number - 69) / 12)


# ---------------------------------------------------------------- reusable voices

def thud(seconds, f_start, f_end, tau, rng, grit=0.3, grit_cut=700.0):
    """A heavy low impact: a falling sine plus a short burst of dull noise."""
    sweep = lambda t: f_end + (f_start - f_end) * math.exp(-t / (tau * 0.35))
    body = mul(osc(sweep, seconds), decay(seconds, tau, 0.001))
    burst = mul(lowpass(noise(seconds, rng), grit_cut), decay(seconds, tau * 0.25, 0.0005))
    return add(body, burst, level=grit * 3.0)


def tinkle(rng, seconds, lo, hi):
    f = rng.uniform(lo, hi)
    tone = osc(f, seconds, phase=rng.random())
    add(tone, osc(f * 2.76, seconds, phase=rng.random()), level=0.4)
    return mul(tone, decay(seconds, seconds * 0.3, 0.0005))


def crackle(seconds, rng, density, centre):
    """Sparse clicks through a band-pass: crunch, crackling wood, sparks."""
    n = count(seconds)
    sparse = [rng.uniform(-1, 1) if rng.random() < density else 0.0 for _ in range(n)]
    return biquad(sparse, "band", centre, 1.2)


def note(freq, seconds, shape="square", duty=0.5, vibrato=0.0, env=None):
    wobble = (lambda t: freq * (1 + vibrato * math.sin(TAU * 5.5 * t) * min(1.0, t * 4))) \
        if vibrato else freq
    tone = osc(wobble, seconds, shape, duty)
    return mul(tone, env or adsr(seconds, 0.005, 0.08, 0.6, min(0.05, seconds * 0.3)))


# ---------------------------------------------------------------- clips

def music_loop(rng):
    """Cheerful 160 BPM arcade loop, 8 bars of C G Am F C G F G; tails wrap so it loops."""
    eighth = 60.0 / 160.0 / 2.0
    length = 64 * eighth
    mixbuf = [0.0] * count(length)
    chords = [("C4", "E4", "G4"), ("B3", "D4", "G4"), ("A3", "C4", "E4"), ("A3", "C4", "F4"),
              ("C4", "E4", "G4"), ("B3", "D4", "G4"), ("A3", "C4", "F4"), ("B3", "D4", "G4")]
    roots = ["C3", "G2", "A2", "F2", "C3", "G2", "F2", "G2"]
    melody = [
        "C5 E5 G5 E5 C6 - G5 -", "B4 D5 G5 D5 B5 - G5 -",
        "A4 C5 E5 C5 A5 - E5 -", "F5 E5 F5 A5 C6 - A5 -",
        "G5 - E5 G5 C6 - E6 -", "D6 - B5 G5 D5 - G5 -",
        "A5 - F5 A5 C6 - A5 F5", "G5 - B5 - D6 - - .",
    ]
    for bar in range(8):
        t0 = bar * 8 * eighth
        root = midi(roots[bar])
        for k in range(8):  # bouncing bass: root, root, octave, root...
            f = root * (2 if k % 4 == 2 else 1)
            add(mixbuf, note(f, eighth * 0.9, "triangle"), t0 + k * eighth, 0.55, wrap=True)
        for k in (1, 3, 5, 7):  # off-beat chord stabs
            for name in chords[bar]:
                stab = note(midi(name) * 2, eighth * 0.6, "square", 0.25,
                            env=decay(eighth * 0.6, 0.06, 0.003))
                add(mixbuf, lowpass(stab, 2500), t0 + k * eighth, 0.07, wrap=True)
        steps = melody[bar].split()
        for k, token in enumerate(steps):
            if token in "-.":
                continue
            held = 1
            while k + held < len(steps) and steps[k + held] == "-":
                held += 1
            dur = held * eighth * 0.95
            lead = note(midi(token), dur, "square", 0.3, vibrato=0.006)
            add(mixbuf, lowpass(lead, 3500), t0 + k * eighth, 0.22, wrap=True)
    drums(mixbuf, eighth, rng)
    return finish(soft_clip(mixbuf, 1.0), 0.8, loop=True)


def drums(mixbuf, eighth, rng):
    kick = thud(0.2, 150, 45, 0.07, rng, grit=0.1)
    snare_noise = mul(highpass(noise(0.16, rng), 1200), decay(0.16, 0.045))
    snare = add(mul(osc(190, 0.16), decay(0.16, 0.03)), snare_noise, level=0.9)
    hat = mul(highpass(noise(0.05, rng), 6000), decay(0.05, 0.012))
    for beat in range(32):
        t = beat * 2 * eighth
        if beat % 2 == 0:
            add(mixbuf, kick, t, 0.8, wrap=True)
        else:
            add(mixbuf, snare, t, 0.35, wrap=True)
        add(mixbuf, hat, t, 0.06, wrap=True)
        add(mixbuf, hat, t + eighth, 0.12, wrap=True)
    for bar in (3, 7):  # a fill kick on the last eighth of every four bars
        add(mixbuf, kick, (bar * 8 + 7) * eighth, 0.6, wrap=True)


def building_kick(rng, pitch):
    out = thud(0.38, 110 * pitch, 42 * pitch, 0.11, rng, grit=0.5, grit_cut=900)
    crunch = mul(crackle(0.2, rng, 0.08, 1800), decay(0.2, 0.05))
    return finish(add(out, crunch, 0.005, 0.6))


def building_collapse(rng, seconds):
    swell = smooth_random(seconds, rng, 6)
    env = adsr(seconds, 0.12, 0.4, 0.75, seconds * 0.55)
    rumble = mul(lowpass(brown(seconds, rng), 260), [e * (0.8 + 0.2 * s) for e, s in zip(env, swell)])
    out = gain(rumble, 1.0)
    for _ in range(22):  # falling debris
        at = rng.uniform(0.0, seconds * 0.75) ** 1.2
        piece = thud(0.2, rng.uniform(120, 300), rng.uniform(50, 90), 0.05, rng,
                     grit=0.6, grit_cut=rng.uniform(600, 2000))
        add(out, piece, at, rng.uniform(0.08, 0.25))
    add(out, thud(0.9, 80, 30, 0.3, rng, grit=0.4), 0.0, 0.6)
    return finish(soft_clip(out[:count(seconds)], 1.5), fade_out=0.2)


def explosion(rng, seconds, boom):
    body = noise(seconds, rng)
    sweep = lambda t: 150 + 3500 * math.exp(-t / 0.18)
    body = mul(lowpass(lowpass(body, sweep), sweep), decay(seconds, seconds * 0.3, 0.003))
    crack = mul(noise(0.03, rng), decay(0.03, 0.006, 0.0002))
    out = add(gain(body, 2.5), crack, level=0.6)
    add(out, thud(seconds, boom * 2, boom, seconds * 0.3, rng, grit=0.0), level=0.9)
    add(out, mul(crackle(seconds * 0.6, rng, 0.01, 2500), decay(seconds * 0.6, 0.2)), 0.1, 0.8)
    return finish(soft_clip(out, 1.8), fade_out=0.15)


def roar(rng, seconds, base, contour, formants):
    jitter = smooth_random(seconds, rng, 18)
    curve = lambda t: base * (1.0 + contour * math.sin(math.pi * min(1.0, t / seconds) ** 0.7))
    pitch = [curve(i / RATE) * (1.0 + 0.04 * j) for i, j in enumerate(jitter)]
    source = osc(pitch, seconds, "saw")
    add(source, osc([p * 0.5 for p in pitch], seconds, "saw"), level=0.6)  # growl subharmonic
    rough = osc(31.0, seconds)
    source = [s * (0.75 + 0.25 * r) for s, r in zip(source, rough)]
    add(source, gain(noise(seconds, rng), 0.35))
    voice = [0.0] * len(source)
    for f, q, level in formants:
        add(voice, biquad(source, "band", f, q), level=level)
    env = adsr(seconds, 0.12, 0.25, 0.8, seconds * 0.45)
    return finish(soft_clip(mul(voice, env), 2.5), fade_out=0.08)


def eat(rng, bites):
    out = []
    t = 0.0
    for _ in range(bites):
        bite = mul(crackle(0.09, rng, 0.25, rng.uniform(2200, 3600)), decay(0.09, 0.03))
        add(bite, thud(0.09, 190, 110, 0.03, rng, grit=0.2), level=0.5)
        add(out, bite, t)
        t += rng.uniform(0.08, 0.12)
    gulp = mul(osc(lambda s: 320 - 500 * s, 0.12), decay(0.12, 0.05, 0.01))
    add(out, gulp, t + 0.02, 0.5)
    return finish(out)


def level_up(rng):
    out = []
    for k, name in enumerate(["C5", "E5", "G5", "C6"]):
        add(out, note(midi(name), 0.12, "square", 0.25, env=decay(0.12, 0.08)), k * 0.08, 0.5)
    for name in ("C6", "E6", "G6"):
        chord = note(midi(name), 0.8, "triangle", vibrato=0.01, env=adsr(0.8, 0.01, 0.2, 0.6, 0.5))
        add(out, chord, 0.32, 0.35)
    sparkle = mul(highpass(noise(0.8, rng), 7000), decay(0.8, 0.25))
    add(out, sparkle, 0.32, 0.08)
    return finish(lowpass(out, 6000))


def purchase(rng):
    out = note(midi("B5"), 0.08, "square", 0.5, env=decay(0.08, 0.05))
    add(out, note(midi("E6"), 0.36, "square", 0.5, env=decay(0.36, 0.12)), 0.08)
    add(out, mul(highpass(noise(0.3, rng), 5000), decay(0.3, 0.06)), 0.08, 0.15)
    return finish(lowpass(out, 5000))


def step(rng, pitch):
    out = thud(0.32, 95 * pitch, 44 * pitch, 0.09, rng, grit=0.5, grit_cut=600)
    gravel = mul(crackle(0.12, rng, 0.05, 1200), decay(0.12, 0.03))
    return finish(add(out, gravel, 0.01, 0.25))


def glass_break(rng):
    out = mul(highpass(noise(0.08, rng), 2500), decay(0.08, 0.02, 0.0005))
    for _ in range(28):
        at = rng.uniform(0.0, 0.55) ** 1.5
        add(out, tinkle(rng, rng.uniform(0.05, 0.18), 2500, 7000), at, rng.uniform(0.1, 0.35))
    add(out, mul(highpass(noise(0.6, rng), 4000), decay(0.6, 0.15)), 0.0, 0.15)
    return finish(out, fade_out=0.05)


def electric_zap(rng):
    seconds = 0.6
    buzz_pitch = [120 * (1 + 0.3 * j) for j in smooth_random(seconds, rng, 40)]
    buzz = add(osc(buzz_pitch, seconds, "square", 0.3), gain(noise(seconds, rng), 0.5))
    gate = [1.0 if g > -0.2 else 0.2 for g in smooth_random(seconds, rng, 60)]
    out = biquad(mul(buzz, gate), "band", 1800, 0.8)
    add(out, crackle(seconds, rng, 0.03, 4000), level=1.5)
    return finish(mul(out, adsr(seconds, 0.005, 0.1, 0.8, 0.2)))


def water_splash(rng):
    seconds = 0.85
    sweep = lambda t: 400 + 2600 * math.exp(-t / 0.15)
    wash = mul(lowpass(highpass(noise(seconds, rng), 300), sweep), adsr(seconds, 0.02, 0.2, 0.5, 0.55))
    out = gain(wash, 2.0)
    for _ in range(14):
        f0 = rng.uniform(350, 900)
        dur = rng.uniform(0.03, 0.07)
        rising = lambda t, f0=f0: f0 * (1 + 8 * t)  # a bubble chirps upwards
        bubble = mul(osc(rising, dur), decay(dur, dur * 0.4, 0.002))
        add(out, bubble, rng.uniform(0.05, 0.6), rng.uniform(0.15, 0.35))
    return finish(out, fade_out=0.08)


def tree_crack(rng):
    out = []
    for k in range(5):  # the trunk snapping
        at = 0.02 + k * rng.uniform(0.04, 0.09)
        snap = mul(biquad(noise(0.03, rng), "band", rng.uniform(1200, 2600), 1.5), decay(0.03, 0.006, 0.0002))
        add(out, snap, at, 4.0 if k == 0 else 2.5)
    creak_pitch = [85 * (1 + 0.2 * j) for j in smooth_random(0.5, rng, 12)]
    creak = biquad(osc(creak_pitch, 0.5, "saw"), "band", 700, 3.0)
    add(out, mul(creak, adsr(0.5, 0.05, 0.1, 0.8, 0.2)), 0.25, 1.2)
    sweep = lambda t: 300 + 1500 * t
    swish = mul(lowpass(noise(0.4, rng), sweep), adsr(0.4, 0.3, 0.05, 0.5, 0.05))
    add(out, swish, 0.65, 0.6)
    add(out, thud(0.4, 120, 50, 0.1, rng, grit=0.6), 1.02, 0.4)
    return finish(out, fade_out=0.06)


def car_crash(rng):
    seconds = 1.0
    out = mul(lowpass(noise(0.25, rng), 3000), decay(0.25, 0.06, 0.0005))
    for f, tau in ((420, 0.25), (1130, 0.18), (1790, 0.14), (2630, 0.1), (3400, 0.08)):
        partial = mul(osc(f * rng.uniform(0.97, 1.03), seconds, phase=rng.random()), decay(seconds, tau, 0.0005))
        add(out, partial, 0.0, 0.25)
    add(out, thud(0.5, 140, 55, 0.12, rng, grit=0.5), 0.0, 0.8)
    for _ in range(10):  # broken windows
        add(out, tinkle(rng, rng.uniform(0.05, 0.12), 3000, 6500), rng.uniform(0.1, 0.5), 0.12)
    add(out, mul(crackle(0.5, rng, 0.04, 1500), decay(0.5, 0.15)), 0.05, 0.5)
    return finish(soft_clip(out, 1.5), fade_out=0.1)


def gunshot(rng, cut, tail):
    seconds = 0.35
    bang = mul(lowpass(noise(seconds, rng), cut), decay(seconds, 0.025, 0.0005))
    add(bang, thud(seconds, 200, 90, 0.04, rng, grit=0.0), level=0.6)
    echo = mul(lowpass(noise(seconds, rng), 1200), decay(seconds, tail, 0.01))
    add(bang, echo, 0.02, 0.15)
    return finish(soft_clip(bang, 2.0), fade_out=0.05)


def gunfire_burst(rng):
    out = []
    for k in range(3):
        add(out, gunshot(rng, 3500 + 300 * k, 0.07), k * 0.11, 1.0 - 0.1 * k)
    return finish(out, fade_out=0.05)


def win_sting(rng):
    out = []
    for k, name in enumerate(["C5", "E5", "G5"]):
        add(out, lowpass(note(midi(name), 0.14, "saw"), 3000), k * 0.13, 0.4)
    for name in ("C5", "E5", "G5", "C6"):
        held = note(midi(name), 1.1, "saw", vibrato=0.008, env=adsr(1.1, 0.02, 0.2, 0.7, 0.5))
        add(out, lowpass(held, 2800), 0.42, 0.25)
    add(out, mul(highpass(noise(1.0, rng), 6500), decay(1.0, 0.3)), 0.42, 0.05)
    return finish(out)


def lose_sting(rng):
    out = []
    names = ["G4", "F#4", "F4", "E4"]
    for k, name in enumerate(names):
        dur = 0.9 if k == 3 else 0.3
        tone = note(midi(name), dur, "saw", vibrato=0.02 if k == 3 else 0.0,
                    env=adsr(dur, 0.02, 0.05, 0.85, 0.25 if k == 3 else 0.06))
        wah = lambda t: 500 + 1400 * (0.5 - 0.5 * math.cos(TAU * t / 0.3))
        add(out, lowpass(lowpass(tone, wah), 2500), k * 0.34, 0.6)
    return finish(out, fade_out=0.1)


def ui_click(rng):
    out = mul(osc(1800, 0.03), decay(0.03, 0.006, 0.0002))
    add(out, mul(highpass(noise(0.01, rng), 3000), decay(0.01, 0.002, 0.0001)), level=0.4)
    return finish(out, 0.6, 0.0005, 0.005)


# ---------------------------------------------------------------- the catalogue

BOARD = "AudioManager"
CLIPS = [
    # file, maker, what it is, sound-board slot
    ("music_loop", music_loop, "cheerful 160 BPM arcade loop (8 bars, loops seamlessly)",
     f"`{BOARD}.background` (PlayBackground; started at match start)"),
    ("kick_1", lambda r: building_kick(r, 1.0), "heavy thud of a hit on a building",
     f"`{BOARD}.buildKick` (PlayBuildKick; building hits and glove kicks)"),
    ("kick_2", lambda r: building_kick(r, 0.85), "lower, duller building hit", f"`{BOARD}.buildKick`"),
    ("kick_3", lambda r: building_kick(r, 1.2), "sharper building hit", f"`{BOARD}.buildKick`"),
    ("building_collapse_1", lambda r: building_collapse(r, 2.2), "collapse rumble with falling debris",
     f"`{BOARD}.buildDestruction` (PlayBuildDestruction)"),
    ("building_collapse_2", lambda r: building_collapse(r, 1.8), "shorter collapse rumble",
     f"`{BOARD}.buildDestruction`"),
    ("building_collapse_3", lambda r: building_collapse(r, 2.5), "long collapse rumble",
     f"`{BOARD}.buildDestruction`"),
    ("explosion_1", lambda r: explosion(r, 1.3, 40), "big explosion with a low boom",
     f"`{BOARD}.explosion` (PlayExplosion; vehicle wrecks blowing up)"),
    ("explosion_2", lambda r: explosion(r, 1.0, 55), "shorter, brighter explosion", f"`{BOARD}.explosion`"),
    ("roar_1", lambda r: roar(r, 1.2, 95, 0.45, [(650, 2.0, 1.0), (1100, 3.0, 0.6), (2500, 4.0, 0.25)]),
     "monster roar, \"aah\"", f"`{BOARD}.voices` (PlayVoice; a rival stopping with its voice)"),
    ("roar_2", lambda r: roar(r, 1.0, 120, 0.3, [(450, 2.0, 1.0), (850, 3.0, 0.7), (2300, 4.0, 0.2)]),
     "higher monster growl, \"ooh\"", f"`{BOARD}.voices`"),
    ("roar_3", lambda r: roar(r, 1.4, 75, 0.6, [(700, 1.8, 1.0), (1250, 3.0, 0.5), (2700, 4.0, 0.3)]),
     "deep, long monster roar", f"`{BOARD}.voices`"),
    ("eat_1", lambda r: eat(r, 3), "crunchy bites and a gulp",
     f"`{BOARD}.eat` (PlayEat; a stickman or shooter unit eaten)"),
    ("eat_2", lambda r: eat(r, 4), "longer crunch and a gulp", f"`{BOARD}.eat`"),
    ("level_up", level_up, "rising arpeggio and sparkling chord",
     f"`{BOARD}.levelUp` (PlayLevelUp; the player's level-up)"),
    ("purchase", purchase, "coin \"ka-ching\"", f"`{BOARD}.buySkill` (PlayBuySkill; a store purchase)"),
    ("step_1", lambda r: step(r, 1.0), "giant footstep thud", f"`{BOARD}.walk` (PlayWalk; every 0.5 s while walking)"),
    ("step_2", lambda r: step(r, 0.9), "giant footstep, lower", f"`{BOARD}.walk`"),
    ("step_3", lambda r: step(r, 1.1), "giant footstep, higher", f"`{BOARD}.walk`"),
    ("step_4", lambda r: step(r, 0.95), "giant footstep, a touch lower, more gravel", f"`{BOARD}.walk`"),
    ("glass_break", glass_break, "glass shattering (common props)", "none: spare clip for prop breaks"),
    ("electric_zap", electric_zap, "electric buzz and sparks (electric props)", "none: spare clip for prop breaks"),
    ("water_splash", water_splash, "water splash with bubbles (water props)", "none: spare clip for prop breaks"),
    ("tree_crack", tree_crack, "trunk snapping, creak and fall (trees)", "none: spare clip for prop breaks"),
    ("car_crash", car_crash, "metal crunch with broken windows (parked cars)",
     "none: spare clip; fits `explosion` as an extra variant"),
    ("gunshot_1", lambda r: gunshot(r, 4000, 0.08), "single pistol shot", "none: spare clip for shooter units"),
    ("gunshot_2", lambda r: gunshot(r, 2500, 0.14), "heavier rifle shot", "none: spare clip for shooter units"),
    ("gunfire_burst", gunfire_burst, "three-shot burst", "none: spare clip for shooter units"),
    ("win_sting", win_sting, "short fanfare for a won match", "none: spare clip for the results screen"),
    ("lose_sting", lose_sting, "falling \"wah-wah\" for a lost match", "none: spare clip for the results screen"),
    ("ui_click", ui_click, "short button click", "none: spare clip for menu buttons"),
]


# ---------------------------------------------------------------- output

def write_wav(path, samples):
    frames = struct.pack("<%dh" % len(samples),
                         *(max(-32767, min(32767, int(round(v * 32767)))) for v in samples))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def write_readme(folder, rows):
    lines = [
        "# Sound clips",
        "",
        "Generated by `tools/make_sounds.py` (do not edit by hand; re-run the tool).",
        "All clips are 16-bit mono PCM WAV at 22050 Hz. The slot column names the sound-board",
        "field of `AudioManager` that the stage fills with the clip; groups play their clips in",
        "strict rotation, so every clip of a group is one variant. A slot of \"none\" means the",
        "sound board has no field for that sound: nothing in the game plays the clip yet.",
        "",
        "| File | Length (s) | Size (bytes) | What it is | Slot |",
        "|---|---|---|---|---|",
    ]
    for name, seconds, size, what, slot in rows:
        lines.append(f"| `{name}.wav` | {seconds:.2f} | {size} | {what} | {slot} |")
    total = sum(r[2] for r in rows)
    lines += ["", f"Total: {len(rows)} clips, {total} bytes.", ""]
    path = os.path.join(folder, "README.md")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    return path


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "audio"),
                        help="audio folder (default: the repo's assets/audio/)")
    args = parser.parse_args()
    folder = os.path.normpath(args.out)
    os.makedirs(folder, exist_ok=True)

    rows = []
    for name, make, what, slot in CLIPS:
        rng = random.Random(zlib.crc32(name.encode("utf-8")))
        samples = make(rng)
        path = os.path.join(folder, name + ".wav")
        write_wav(path, samples)
        size = os.path.getsize(path)
        seconds = len(samples) / RATE
        rows.append((name, seconds, size, what, slot))
        print(f"wrote {path} ({seconds:.2f} s, {size} bytes)")
    print(f"wrote {write_readme(folder, rows)}")

    total = sum(r[2] for r in rows)
    music = rows[0][2]
    print(f"total {total} bytes in {len(rows)} clips; music {music} bytes")
    ok = total < MAX_FOLDER_BYTES and music < MAX_MUSIC_BYTES
    if not ok:
        print("FAILED: the audio folder or the music loop is over budget")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
