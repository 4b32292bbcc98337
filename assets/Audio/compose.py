#!/usr/bin/env python3
"""Writes the game's three background loops (beginBGM, rewardBGM, battleBGM).

Each loop is a few bars of pentatonic melody over a bass line and light
percussion, synthesised note by note and written as 16 kHz mono u-law WAV
(8 bits a sample, SDL_mixer plays it directly). Every note ends inside the
loop, so the end joins the start without a click.

    python3 assets/Audio/compose.py            # rewrites the .wav files beside this script
"""
import math
import os
import random
import struct

RATE = 16000

# Semitones above A4 = 440 Hz.
NOTE = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def freq(name):
    """'A4', 'C5', 'G3' ... to Hz; '-' is a rest."""
    if name == "-":
        return 0.0
    semis = NOTE[name[0]] + 12 * (int(name[-1]) - 4)
    if "#" in name:
        semis += 1
    return 440.0 * 2 ** (semis / 12)


def envelope(i, n, attack, release):
    a = int(attack * RATE)
    r = int(release * RATE)
    if i < a:
        return i / max(a, 1)
    if i > n - r:
        return max(0.0, (n - i) / max(r, 1))
    return 1.0


def add_tone(buf, start, seconds, hz, volume, shape, attack=0.01, release=0.08):
    n = int(seconds * RATE)
    for i in range(n):
        if start + i >= len(buf):
            break
        t = i / RATE
        phase = (hz * t) % 1.0
        if shape == "tri":
            v = 4 * abs(phase - 0.5) - 1
        elif shape == "pulse":
            v = 1.0 if phase < 0.3 else -1.0
        else:  # soft: sine with a touch of its octave, a plucked string feel
            v = math.sin(2 * math.pi * phase) + 0.3 * math.sin(4 * math.pi * phase)
            v *= math.exp(-3.0 * t)
        buf[start + i] += volume * envelope(i, n, attack, release) * v


def add_drum(buf, start, kind, rng):
    n = int((0.18 if kind == "kick" else 0.07) * RATE)
    for i in range(n):
        if start + i >= len(buf):
            break
        t = i / RATE
        if kind == "kick":
            v = math.sin(2 * math.pi * (110 * t - 60 * t * t * 4)) * math.exp(-18 * t) * 0.55
        else:
            v = (rng.random() * 2 - 1) * math.exp(-60 * t) * 0.18
        buf[start + i] += v


def render(bpm, melody, bass, drums, lead_shape, seed):
    """melody / bass: lists of (note, beats). drums: per-beat pattern string over one bar, repeated."""
    beat = 60.0 / bpm
    beats = sum(b for _, b in melody)
    assert abs(beats - sum(b for _, b in bass)) < 1e-9, "melody and bass must be the same length"
    buf = [0.0] * int(round(beats * beat * RATE))
    rng = random.Random(seed)
    for line, volume, shape in ((melody, 0.30, lead_shape), (bass, 0.22, "tri")):
        pos = 0.0
        for note, length in line:
            hz = freq(note)
            if hz:
                add_tone(buf, int(pos * beat * RATE), length * beat * 0.95, hz, volume, shape)
            pos += length
    steps = len(drums)
    for k in range(int(beats * steps / 4)):
        kind = {"k": "kick", "h": "hat"}.get(drums[k % steps])
        if kind:
            add_drum(buf, int(k * beat * 4 / steps * RATE), kind, rng)
    peak = max(1e-9, max(abs(v) for v in buf))
    return [v * 0.85 / peak for v in buf]


def ulaw(sample):
    """One linear sample in -1..1 to a G.711 u-law byte."""
    x = max(-32635, min(32635, int(sample * 32767)))
    sign = 0x80 if x < 0 else 0
    x = abs(x) + 0x84
    exponent = 7
    mask = 0x4000
    while exponent > 0 and not (x & mask):
        exponent -= 1
        mask >>= 1
    mantissa = (x >> (exponent + 3)) & 0x0F
    return ~(sign | (exponent << 4) | mantissa) & 0xFF


def write_wav(path, samples):
    data = bytes(ulaw(s) for s in samples)
    fmt = struct.pack("<HHIIHHH", 7, 1, RATE, RATE, 1, 8, 0)  # format 7: u-law
    fact = struct.pack("<I", len(samples))
    body = (b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"fact" + struct.pack("<I", 4) + fact +
            b"data" + struct.pack("<I", len(data)) + data)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


def seq(text, beats):
    return [(n, beats) for n in text.split()]


TRACKS = {
    # Main menu: unhurried, the pentatonic of C over a walking bass.
    "beginBGM": dict(
        bpm=92, lead_shape="soft", seed=1, drums="k-h-k-hh",
        melody=seq("E5 G5 A5 G5 E5 D5 C5 D5", 1) + seq("E5 - G5 E5 D5 C5 A4 -", 1)
        + seq("C5 D5 E5 G5 A5 C6 A5 G5", 1) + seq("E5 D5 C5 D5", 1) + [("C5", 4)],
        bass=seq("C3 G3 A3 E3", 2) + seq("F3 C3 G3 C3", 2) + seq("A2 E3 F3 C3", 2) + seq("F3 G3 C3 C3", 2),
    ),
    # Between levels and rewards: bright and light.
    "rewardBGM": dict(
        bpm=112, lead_shape="pulse", seed=2, drums="k-hh",
        melody=seq("G4 C5 E5 G5 E5 C5 D5 E5", 0.5) + seq("D5 G4 B4 D5 G5 -", 0.5) + [("D5", 1)]
        + seq("A4 C5 E5 A5 G5 E5 D5 C5", 0.5) + seq("D5 E5 D5 B4", 0.5) + [("C5", 2)],
        bass=seq("C3 G3 G3 D3 A3 E3 G3 C3", 2),
    ),
    # Battles: driving, minor pentatonic on A.
    "battleBGM": dict(
        bpm=138, lead_shape="pulse", seed=3, drums="khkhkhhh",
        melody=seq("A4 A4 C5 D5 E5 D5 C5 A4", 0.5) + seq("G4 A4 C5 A4 G4 E4 G4 -", 0.5)
        + seq("A4 C5 D5 E5 G5 E5 D5 E5", 0.5) + seq("D5 C5 A4 G4 A4 - A4 -", 0.5)
        + seq("E5 G5 A5 G5 E5 D5 C5 D5", 0.5) + seq("E5 D5 C5 A4 G4 A4 C5 -", 0.5)
        + seq("A4 G4 E4 G4 A4 C5 D5 E5", 0.5) + seq("D5 C5 A4 G4", 0.5) + [("A4", 2)],
        bass=(seq("A2 A2 E3 A2 G2 G2 D3 G2", 1) + seq("F2 F2 C3 F2 E2 E2 B2 E2", 1)) * 2,
    ),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, track in TRACKS.items():
        samples = render(**track)
        path = os.path.join(here, name + ".wav")
        write_wav(path, samples)
        print(f"{path}: {len(samples) / RATE:.1f} s, {os.path.getsize(path) // 1024} KB")


if __name__ == "__main__":
    main()
