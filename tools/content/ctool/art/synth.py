"""Synthesizer of the game's sounds from their definitions: tunes for the music loops and layered
tones, sweeps and noise bursts for the effects. Output is 16-bit signed mono PCM.

A music definition is a tempo and a few voices of note tokens, one token per step:
    C4 F#5 Bb3   a note (name, optional # or b, octave)
    -            the previous note goes on through this step
    .            silence
    x X          a drum hit (X louder), in a voice of kind "drum"
    |            a bar line, for the reader only
Every voice of a tune has the same number of steps, and each note fades out before its step
ends, so the last sample meets the first and the tune loops without a click.

An effect definition is a list of parts, each a tone or noise with its own start, length,
start and end frequency, volume and attack.

Everything is computed in plain Python with fixed tables and a fixed noise sequence, so the
same definition always gives the same samples.
"""

import math
import re
import struct

from ..errors import ContentError

RATE = 22050
TABLE_BITS = 11
TABLE_SIZE = 1 << TABLE_BITS
TABLE_MASK = TABLE_SIZE - 1
PHASE_SHIFT = 16  # phases are 16.16 fixed point table positions


def _harmonic_table(harmonics):
    """One cycle built from (multiple, amplitude) pairs, scaled to a peak of 1."""
    values = []
    for i in range(TABLE_SIZE):
        x = 2.0 * math.pi * i / TABLE_SIZE
        values.append(sum(a * math.sin(k * x) for k, a in harmonics))
    peak = max(abs(v) for v in values)
    return [v / peak for v in values]


def _noise_table():
    """A fixed white-noise cycle from a 32-bit linear congruential sequence."""
    seed = 0x1234567
    values = []
    for _ in range(TABLE_SIZE * 8):
        seed = (seed * 1664525 + 1013904223) & 0xFFFFFFFF
        values.append(((seed >> 16) & 0xFFFF) / 32767.5 - 1.0)
    return values


# Square and saw keep only their first harmonics: a 22 kHz output has no room for more.
_TABLES = {
    "sine": _harmonic_table([(1, 1.0)]),
    "triangle": _harmonic_table([(1, 1.0), (3, -1 / 9), (5, 1 / 25), (7, -1 / 49)]),
    "square": _harmonic_table([(1, 1.0), (3, 1 / 3), (5, 1 / 5), (7, 1 / 7), (9, 1 / 9)]),
    "saw": _harmonic_table([(k, 1.0 / k) for k in range(1, 9)]),
}
_NOISE = _noise_table()
WAVES = tuple(_TABLES) + ("noise",)

_NOTE = re.compile(r"^([A-Ga-g])([#b]?)(-?\d)$")
_SEMITONES = {"c": 0, "d": 2, "e": 4, "f": 5, "g": 7, "a": 9, "b": 11}


def note_frequency(token, what):
    """Frequency in Hz of a note token such as A4 (440 Hz), C#5 or Bb3."""
    m = _NOTE.match(token)
    if not m:
        raise ContentError(f"{what}: '{token}' is not a note")
    name, accidental, octave = m.groups()
    midi = 12 * (int(octave) + 1) + _SEMITONES[name.lower()] + {"#": 1, "b": -1, "": 0}[accidental]
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def _oscillate(wave, n, f0, f1):
    """n samples of a wave whose frequency moves linearly from f0 to f1."""
    if n <= 0:
        return []
    if wave == "noise":
        table, mask, size = _NOISE, len(_NOISE) - 1, len(_NOISE)
        # Noise "frequency" is the rate at which new noise values are taken.
        s0 = int(min(f0, RATE) * (1 << PHASE_SHIFT) / RATE)
        s1 = int(min(f1, RATE) * (1 << PHASE_SHIFT) / RATE)
    else:
        table, mask, size = _TABLES[wave], TABLE_MASK, TABLE_SIZE
        s0 = int(f0 * size * (1 << PHASE_SHIFT) / RATE)
        s1 = int(f1 * size * (1 << PHASE_SHIFT) / RATE)
    if s0 == s1:
        return [table[((i * s0) >> PHASE_SHIFT) & mask] for i in range(n)]
    ds = s1 - s0
    twice_n = 2 * n
    return [table[((i * s0 + (ds * i * i) // twice_n) >> PHASE_SHIFT) & mask] for i in range(n)]


def _envelope(n, attack, release, curve):
    """Gain per sample: a linear rise over attack samples, a fall over the last release samples."""
    attack = max(0, min(attack, n))
    release = max(0, min(release, n - attack))
    hold = n - attack - release
    rise = [i / attack for i in range(attack)] if attack else []
    fall = [((release - i) / release) ** curve for i in range(release)] if release else []
    return rise + [1.0] * hold + fall


def _mix(buffer, start, samples, gain, envelope):
    end = start + len(samples)
    if start < 0 or end > len(buffer):
        raise ContentError("a sound part lies outside its sound")
    buffer[start:end] = [b + v * e * gain for b, v, e in zip(buffer[start:end], samples, envelope)]


def _to_pcm16(buffer, master):
    values = []
    for v in buffer:
        s = v * master
        s = 1.0 if s > 1.0 else (-1.0 if s < -1.0 else s)
        values.append(int(round(s * 32767.0)))
    return struct.pack(f"<{len(values)}h", *values)


def _number(defn, key, what, default=None, lo=None, hi=None):
    value = defn.get(key, default)
    if value is None:
        raise ContentError(f"{what}: '{key}' is missing")
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        raise ContentError(f"{what}: '{key}' must be a number")
    if (lo is not None and value < lo) or (hi is not None and value > hi):
        raise ContentError(f"{what}: '{key}' = {value} outside {lo}..{hi}")
    return value


def _wave(defn, what):
    wave = defn.get("wave", "sine")
    if wave not in WAVES:
        raise ContentError(f"{what}: wave '{wave}' is not one of {', '.join(WAVES)}")
    return wave


def render_music(defn, what):
    """PCM samples of one music loop definition."""
    tempo = _number(defn, "tempo", what, lo=30, hi=300)
    per_beat = int(_number(defn, "steps_per_beat", what, 2, 1, 8))
    step = int(round(RATE * 60.0 / tempo / per_beat))
    voices = defn.get("voice")
    if not isinstance(voices, list) or not voices:
        raise ContentError(f"{what}: a tune needs at least one [[voice]]")
    parsed = []
    for v, voice in enumerate(voices):
        vwhat = f"{what} voice {v}"
        tokens = [t for t in str(voice.get("notes", "")).split() if t != "|"]
        if not tokens:
            raise ContentError(f"{vwhat}: no notes")
        parsed.append((vwhat, voice, tokens))
    steps = len(parsed[0][2])
    for vwhat, _, tokens in parsed:
        if len(tokens) != steps:
            raise ContentError(f"{vwhat}: {len(tokens)} steps, but the first voice has {steps}")
    buffer = [0.0] * (steps * step)
    for vwhat, voice, tokens in parsed:
        wave = _wave(voice, vwhat)
        gain = _number(voice, "volume", vwhat, 0.3, 0.0, 1.0)
        drum = voice.get("kind", "tone") == "drum"
        attack = int(RATE * _number(voice, "attack", vwhat, 0.004, 0.0, 1.0))
        if drum:
            hit = int(RATE * _number(voice, "length", vwhat, 0.08, 0.005, 1.0))
            f0 = _number(voice, "freq", vwhat, RATE, 20, RATE)
            f1 = _number(voice, "to", vwhat, f0, 20, RATE)
            for k, token in enumerate(tokens):
                if token in ("x", "X"):
                    n = min(hit, step * (steps - k))
                    samples = _oscillate(wave, n, f0, f1)
                    level = gain * (1.0 if token == "X" else 0.6)
                    _mix(buffer, k * step, samples, level, _envelope(n, attack, n - attack, 2.0))
                elif token != ".":
                    raise ContentError(f"{vwhat}: step {k}: '{token}' in a drum voice (x, X or .)")
            continue
        pluck = bool(voice.get("pluck", False))
        release = int(RATE * _number(voice, "release", vwhat, 0.05, 0.0, 2.0))
        detune = _number(voice, "detune", vwhat, 1.0, 0.25, 4.0)
        k = 0
        while k < steps:
            token = tokens[k]
            if token == ".":
                k += 1
                continue
            if token == "-":
                raise ContentError(f"{vwhat}: step {k}: '-' follows no note")
            freq = note_frequency(token, f"{vwhat} step {k}") * detune
            length = 1
            while k + length < steps and tokens[k + length] == "-":
                length += 1
            n = length * step
            rel = n - attack if pluck else min(release, n // 2)
            samples = _oscillate(wave, n, freq, freq)
            _mix(buffer, k * step, samples, gain, _envelope(n, attack, rel, 2.0 if pluck else 1.0))
            k += length
    master = _number(defn, "master", what, 1.0, 0.0, 2.0)
    return _to_pcm16(buffer, master)


def render_effect(defn, what):
    """PCM samples of one effect definition."""
    parts = defn.get("part")
    if not isinstance(parts, list) or not parts:
        raise ContentError(f"{what}: an effect needs at least one [[part]]")
    spans = []
    for p, part in enumerate(parts):
        pwhat = f"{what} part {p}"
        start = int(RATE * _number(part, "start", pwhat, 0.0, 0.0, 10.0))
        n = int(RATE * _number(part, "length", pwhat, lo=0.001, hi=10.0))
        spans.append((pwhat, part, start, n))
    total = max(start + n for _, _, start, n in spans)
    buffer = [0.0] * total
    for pwhat, part, start, n in spans:
        wave = _wave(part, pwhat)
        f0 = _number(part, "freq", pwhat, 440.0, 20, RATE)
        f1 = _number(part, "to", pwhat, f0, 20, RATE)
        gain = _number(part, "volume", pwhat, 0.5, 0.0, 1.0)
        attack = int(RATE * _number(part, "attack", pwhat, 0.003, 0.0, 10.0))
        release = n - attack
        if "release" in part:
            release = int(RATE * _number(part, "release", pwhat, lo=0.0, hi=10.0))
        curve = _number(part, "curve", pwhat, 2.0, 0.25, 8.0)
        _mix(buffer, start, _oscillate(wave, n, f0, f1), gain, _envelope(n, attack, release, curve))
    master = _number(defn, "master", what, 1.0, 0.0, 2.0)
    return _to_pcm16(buffer, master)

