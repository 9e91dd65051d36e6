#!/usr/bin/env python3
"""Synthesises the game's sound effects into assets/sounds/.

Every sound is made from sines, noise and envelopes with a fixed seed, so a run gives the same
files every time. Short effects are written as 16-bit mono WAV; the longer jingles are encoded to
Ogg Vorbis with sox. Change a recipe below and run the tool again:

    python3 tools/make_sounds.py            # writes assets/sounds/*
    python3 tools/make_sounds.py --out DIR  # somewhere else
"""
import argparse
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix(*tracks):
    out = [0.0] * max(len(t) for t in tracks)
    for t in tracks:
        for i, v in enumerate(t):
            out[i] += v
    return out


def place(track, at, into):
    start = int(at * RATE)
    need = start + len(track)
    if len(into) < need:
        into.extend([0.0] * (need - len(into)))
    for i, v in enumerate(track):
        into[start + i] += v
    return into


def envelope(n, attack, decay_rate):
    """Linear attack (seconds), then exponential decay (1/seconds)."""
    a = max(1, int(attack * RATE))
    return [(i / a) if i < a else math.exp(-(i - a) / RATE * decay_rate) for i in range(n)]


def tone(freq, seconds, attack=0.005, decay=8.0, harmonics=((1, 1.0),), glide=0.0, vibrato=0.0):
    """A decaying tone; glide is the relative change of pitch over its length."""
    n = int(seconds * RATE)
    env = envelope(n, attack, decay)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / n
        f = freq * (1 + glide * t) * (1 + vibrato * math.sin(2 * math.pi * 6 * i / RATE))
        phase += 2 * math.pi * f / RATE
        v = sum(amp * math.sin(k * phase) for k, amp in harmonics)
        out.append(v * env[i])
    return out


def noise(seconds, rng, attack=0.002, decay=20.0, smooth=0.0):
    """Decaying noise; smooth (0..1) is a one-pole low-pass for duller noise."""
    n = int(seconds * RATE)
    env = envelope(n, attack, decay)
    out, last = [], 0.0
    for i in range(n):
        last = smooth * last + (1 - smooth) * rng.uniform(-1, 1)
        out.append(last * env[i])
    return out


def sweep_noise(seconds, rng, low, high):
    """Noise through a resonator whose centre sweeps from low to high and back: a whoosh."""
    n = int(seconds * RATE)
    out, y1, y2 = [], 0.0, 0.0
    for i in range(n):
        t = i / n
        centre = low + (high - low) * math.sin(math.pi * t)
        r = 0.97
        c = 2 * r * math.cos(2 * math.pi * centre / RATE)
        y = rng.uniform(-1, 1) * 0.08 + c * y1 - r * r * y2
        y2, y1 = y1, y
        out.append(y * math.sin(math.pi * t) ** 2)
    return out


def scale(track, gain):
    return [v * gain for v in track]


def normalise(track, peak=0.8):
    top = max(abs(v) for v in track) or 1.0
    return [v * peak / top for v in track]


def note(name):
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]] + (1 if "#" in name else 0) + 12 * (int(name[-1]) - 4)
    return 440.0 * 2 ** (semis / 12)


BELL = ((1, 1.0), (2, 0.35), (3, 0.15), (4.2, 0.08))
SOFT = ((1, 1.0), (2, 0.2))


def click(rng):
    return normalise(mix(tone(1900, 0.035, 0.001, 140, SOFT), scale(noise(0.01, rng, 0.0005, 400), 0.3)), 0.6)


def coin(rng):
    out = tone(note("B5"), 0.09, 0.002, 30, BELL)
    place(tone(note("E6"), 0.22, 0.002, 16, BELL), 0.07, out)
    return normalise(out, 0.7)


def gem(rng):
    out = tone(note("E6"), 0.2, 0.002, 22, BELL)
    place(scale(tone(note("B6"), 0.16, 0.002, 28, BELL), 0.6), 0.035, out)
    return normalise(out, 0.7)


def stone(rng):
    return normalise(mix(tone(190, 0.12, 0.002, 35, SOFT, glide=-0.3), scale(noise(0.08, rng, 0.001, 60, 0.6), 0.6)), 0.75)


def hit(freq):
    def make(rng):
        thump = tone(freq, 0.14, 0.001, 28, SOFT, glide=-0.5)
        crack = noise(0.06, rng, 0.0005, 70, 0.3)
        return normalise(mix(thump, scale(crack, 0.8)), 0.8)

    return make


def sword(rng):
    return normalise(sweep_noise(0.26, rng, 500, 3200), 0.6)


def house_fall(rng):
    out = noise(0.9, rng, 0.01, 4.5, 0.85)
    place(scale(tone(70, 0.8, 0.01, 5, SOFT, glide=-0.4), 0.9), 0.0, out)
    for at in (0.12, 0.3, 0.45):
        place(scale(noise(0.15, rng, 0.002, 25, 0.5), 0.5), at, out)
    return normalise(out, 0.8)


def build(rng):
    out = []
    for i, at in enumerate((0.0, 0.14, 0.28)):
        place(mix(tone(600 + 80 * i, 0.08, 0.001, 60, BELL), scale(noise(0.03, rng, 0.0005, 120, 0.2), 0.5)), at, out)
    for i, name in enumerate(("C5", "E5", "G5")):
        place(scale(tone(note(name), 0.3, 0.004, 9, BELL), 0.5), 0.42 + 0.06 * i, out)
    return normalise(out, 0.75)


def win(rng):
    out = []
    for i, name in enumerate(("C5", "E5", "G5")):
        place(tone(note(name), 0.3, 0.004, 7, BELL), 0.13 * i, out)
    for name in ("C6", "G5", "E5"):
        place(scale(tone(note(name), 1.1, 0.006, 2.6, BELL, vibrato=0.004), 0.7), 0.42, out)
    place(scale(tone(note("C4"), 1.1, 0.01, 2.5, SOFT), 0.5), 0.42, out)
    return normalise(out, 0.8)


def confetti(rng):
    out = scale(noise(0.06, rng, 0.0005, 60, 0.2), 0.9)
    for _ in range(14):
        at = rng.uniform(0.03, 0.4)
        place(scale(tone(rng.uniform(2500, 5200), 0.05, 0.001, 70), rng.uniform(0.15, 0.35)), at, out)
    return normalise(out, 0.6)


def fail(rng):
    out = []
    for i, name in enumerate(("G4", "F#4", "F4")):
        place(tone(note(name), 0.3, 0.005, 6, SOFT), 0.2 * i, out)
    place(tone(note("E4"), 0.9, 0.005, 3, SOFT, glide=-0.06, vibrato=0.01), 0.6, out)
    place(scale(tone(note("E3"), 0.9, 0.005, 3, SOFT), 0.6), 0.6, out)
    return normalise(out, 0.75)


def soldier_join(rng):
    """Two quick plucks going up, over a short puff: a soldier falls in."""
    out = scale(noise(0.08, rng, 0.004, 40, 0.7), 0.35)
    place(tone(note("G5"), 0.09, 0.002, 35, BELL), 0.0, out)
    place(tone(note("D6"), 0.14, 0.002, 26, BELL), 0.05, out)
    return normalise(out, 0.95)


def pay_tick(rng):
    """A short wooden tick; the game raises its pitch stone by stone."""
    out = tone(1250, 0.05, 0.0008, 90, ((1, 1.0), (2.7, 0.3)))
    place(scale(noise(0.012, rng, 0.0003, 300, 0.2), 0.4), 0.0, out)
    return normalise(out, 0.95)


def key_pickup(rng):
    out = []
    for i, name in enumerate(("E6", "G#6", "B6", "E7")):
        place(scale(tone(note(name), 0.35, 0.002, 9, BELL), 1.0 - 0.12 * i), 0.06 * i, out)
    for _ in range(8):
        place(scale(tone(rng.uniform(4000, 6500), 0.04, 0.001, 80), 0.15), rng.uniform(0.1, 0.4), out)
    return normalise(out, 0.95)


def heartbeat(rng):
    """Lub-dub: two low thumps, the fail menu repeats it while its offer runs."""
    out = []
    for at, freq, gain in ((0.0, 62, 1.0), (0.2, 55, 0.75)):
        place(scale(tone(freq, 0.22, 0.004, 18, SOFT, glide=-0.35), gain), at, out)
    place(silence(0.05), 0.42, out)
    return normalise(out, 0.95)


def splash(rng):
    """A body hitting the water: a dull plunge, then spray falling back."""
    out = scale(noise(0.5, rng, 0.003, 7, 0.75), 0.9)
    place(scale(tone(180, 0.25, 0.002, 14, SOFT, glide=-0.6), 0.6), 0.0, out)
    place(scale(noise(0.35, rng, 0.02, 9, 0.3), 0.35), 0.12, out)
    for _ in range(10):
        place(scale(tone(rng.uniform(700, 1600), 0.05, 0.002, 60, SOFT, glide=0.4), 0.2), rng.uniform(0.1, 0.45), out)
    return normalise(out, 0.95)


def looped(seconds, parts):
    """Mixes (track, at) pairs into a buffer of the given length, wrapping what runs past its end
    back to the start, so the loop has no seam."""
    n = int(seconds * RATE)
    out = [0.0] * n
    for track, at in parts:
        start = int(at * RATE)
        for i, v in enumerate(track):
            out[(start + i) % n] += v
    return out


def sea(rng):
    """Surf: dull noise swelling and ebbing in slow waves, eight seconds that loop."""
    seconds = 8.0
    n = int(seconds * RATE)
    out, low, lower = [], 0.0, 0.0
    for i in range(n):
        t = i / RATE
        swell = 0.55 + 0.45 * math.sin(2 * math.pi * t / 4.0) ** 2  # a wave every 4 s
        low = 0.93 * low + 0.07 * rng.uniform(-1, 1)
        lower = 0.995 * lower + 0.005 * rng.uniform(-1, 1)
        out.append((low * 0.8 + lower * 4) * swell)
    # The noise itself does not loop: cross-fade its last half second into its start.
    fade = int(0.5 * RATE)
    for i in range(fade):
        w = i / fade
        out[i] = out[i] * w + out[n - fade + i] * (1 - w)
    return normalise(out[: n - fade], 0.9)


def music(rng):
    """Our theme: eight bars at 112 beats a minute on C, A minor, F and G, with bass, soft
    chords, a plucked tune and a light beat. The bars wrap around, so it loops without a seam."""
    beat = 60 / 112
    bars = 8
    parts = []
    chords = [("C3", "C4 E4 G4"), ("A2", "A3 C4 E4"), ("F2", "F3 A3 C4"), ("G2", "G3 B3 D4")] * 2
    tune = ["E5 G5 C6 G5", "E5 C5 E5 A5", "F5 A5 C6 A5", "G5 B5 D6 B5",
            "C6 B5 G5 E5", "A5 G5 E5 C5", "A5 C6 F5 A5", "G5 D5 B4 D5"]
    for bar, ((root, chord), line) in enumerate(zip(chords, tune)):
        at = bar * 4 * beat
        for b in (0, 2, 2.5):
            parts.append((scale(tone(note(root), beat * 1.2, 0.004, 5, SOFT), 0.55), at + b * beat))
        for name in chord.split():
            parts.append((scale(tone(note(name), 4 * beat, 0.15, 0.9, SOFT, vibrato=0.003), 0.13), at))
        for k, name in enumerate(line.split()):
            parts.append((scale(tone(note(name), beat * 1.5, 0.003, 7, BELL), 0.22), at + k * beat))
        for b in range(4):
            kick = tone(70, 0.18, 0.002, 22, SOFT, glide=-0.5)
            parts.append((scale(kick, 0.5 if b % 2 == 0 else 0.3), at + b * beat))
            parts.append((scale(noise(0.04, rng, 0.0005, 110, 0.1), 0.1), at + (b + 0.5) * beat))
    return normalise(looped(bars * 4 * beat, parts), 0.9)


# name -> (recipe, format)
SOUNDS = {
    "click": (click, "wav"),
    "coin-pickup": (coin, "wav"),
    "gem-pickup": (gem, "wav"),
    "stone-pickup": (stone, "wav"),
    "hit-1": (hit(150), "wav"),
    "hit-2": (hit(125), "wav"),
    "hit-3": (hit(175), "wav"),
    "sword-swing": (sword, "wav"),
    "house-fall": (house_fall, "ogg"),
    "build": (build, "ogg"),
    "confetti-burst": (confetti, "wav"),
    "win": (win, "ogg"),
    "fail": (fail, "ogg"),
    "soldier-join": (soldier_join, "wav"),
    "pay-tick": (pay_tick, "wav"),
    "key-pickup": (key_pickup, "wav"),
    "heartbeat": (heartbeat, "wav"),
    "splash": (splash, "wav"),
    "sea": (sea, "ogg"),
    "music": (music, "ogg"),
}


# Loops run on into their own start; a fade at their end would be heard at every turn.
LOOPS = {"sea", "music"}


def write_wav(path, track, loop=False):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        fade = 0 if loop else min(len(track), int(0.004 * RATE))
        for i in range(fade):  # no click at the end
            track[-1 - i] *= i / fade
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, v)) * 32767)) for v in track))


def write_ogg(path, track, loop=False):
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "sound.wav")
        write_wav(raw, track, loop)
        subprocess.run(["sox", raw, "-C", "2", path], check=True)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=os.path.join(root, "assets", "sounds"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    total = 0
    for name, (recipe, fmt) in SOUNDS.items():
        track = recipe(random.Random(name))
        path = os.path.join(args.out, f"{name}.{fmt}")
        (write_ogg if fmt == "ogg" else write_wav)(path, track, name in LOOPS)
        total += os.path.getsize(path)
        print(f"{path}: {len(track) / RATE:.2f} s")
    print(f"{total / 1024:.0f} KiB in all")
    return 0


if __name__ == "__main__":
    sys.exit(main())
