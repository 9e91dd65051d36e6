#!/usr/bin/env python3
"""Runs the game in a window with OpenAL Soft's wave-file writer and checks what was heard.

Every effect the sound manager starts is printed by --trace-events as a line
"sfx play <id> volume=<v> at=<seconds since the device opened>"; the wave file starts at that same
moment. For each line the tool measures the loudest sample in the 250 ms that follow, and it reports
per effect how many plays were audible. It also reports the share of the run in which something
can be heard, the loudest sample in dBFS and the samples at full scale (clipped). With --sound-off
(and --music-off) the stored switches are turned off first; with both off the file must be silent.

    python3 tools/hear_run.py -- --autoplay --seconds 60
    python3 tools/hear_run.py --sound-off --music-off -- --autoplay --seconds 60
    python3 tools/hear_run.py -- --seconds 4 --exec win

Needs xvfb-run (or a DISPLAY) and sox; the game is build/debug/app/game unless --game is given.
"""
import argparse
import array
import collections
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import wave

AUDIBLE = 0.01  # peak, full scale 1
WINDOW = 0.25  # seconds after a play
JINGLES = {"win", "fail", "build", "house-fall", "confetti-burst", "key-pickup"}
JINGLE = 1.5  # seconds a jingle sounds
# The file's clock and the device's may differ by some tens of milliseconds (the writer starts a
# little after the device opens): a play's window begins this much early.
SKEW = 0.1


def read_mono(path, tmp):
    """The heard mix as floats, channels averaged; sox turns the float wave into 16-bit PCM."""
    pcm = os.path.join(tmp, "pcm.wav")
    subprocess.run(["sox", "-D", path, "-b", "16", "-e", "signed-integer", pcm], check=True)
    with wave.open(pcm, "rb") as w:
        channels, rate = w.getnchannels(), w.getframerate()
        samples = array.array("h", w.readframes(w.getnframes()))
    mono = [sum(samples[i:i + channels]) / channels / 32768 for i in range(0, len(samples), channels)]
    return mono, rate


def peak(mono, rate, start, seconds):
    a, b = int(max(0, start) * rate), int((start + seconds) * rate)
    return max((abs(v) for v in mono[a:b]), default=0.0)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", default=os.path.join(root, "build", "debug", "app", "game"))
    parser.add_argument("--sound-off", action="store_true")
    parser.add_argument("--music-off", action="store_true")
    parser.add_argument("--keep", help="copy the heard wave file here")
    parser.add_argument("args", nargs="*", help="arguments for the game, after --")
    options = parser.parse_args()

    with tempfile.TemporaryDirectory() as tmp:
        data, heard, conf = os.path.join(tmp, "data"), os.path.join(tmp, "heard.wav"), os.path.join(tmp, "alsoft.conf")
        os.makedirs(data)
        with open(conf, "w") as f:
            f.write(f"[general]\ndrivers = wave\n[wave]\nfile = {heard}\n")
        if options.sound_off or options.music_off:
            with open(os.path.join(data, "settings.json"), "w") as f:
                json.dump({"language": "English", "sound": int(not options.sound_off),
                           "music": int(not options.music_off), "notifications": 1, "vibration": 1}, f)
        command = [options.game, "--trace-events", "--data-dir", data] + options.args
        if not os.environ.get("DISPLAY"):
            command = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"] + command
        run = subprocess.run(command, env=dict(os.environ, ALSOFT_CONF=conf), capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stderr, file=sys.stderr)
            return run.returncode
        if options.keep:
            shutil.copy(heard, options.keep)
        mono, rate = read_mono(heard, tmp)

        plays = [(m.group(1), float(m.group(3)), float(m.group(2)))
                 for m in re.finditer(r"^sfx play (\S+) volume=(\S+) at=(\S+)$", run.stdout, re.M)]
        events = collections.Counter(m.group(1) for m in re.finditer(r"^event Events\.\S+\.(\S+)", run.stdout, re.M))
        pulses = len(re.findall(r"^haptics pulse ", run.stdout, re.M))
        total = peak(mono, rate, 0, len(mono) / rate)
        clipped = sum(1 for v in mono if abs(v) >= 0.999)
        # Audible time: the share of 50 ms windows whose loudest sample is above the threshold.
        step = max(1, int(rate * 0.05))
        windows = [max((abs(v) for v in mono[i:i + step]), default=0.0) for i in range(0, len(mono), step)]
        share = sum(1 for w in windows if w > AUDIBLE) / max(1, len(windows))
        loud = sorted(windows)[int(len(windows) * 0.99)] if windows else 0.0
        dbfs = lambda v: 20 * math.log10(v) if v > 0 else float("-inf")
        print(f"heard {len(mono) / rate:.1f} s at {rate} Hz, loudest sample {total:.3f} ({dbfs(total):.1f} dBFS), "
              f"99th percentile of 50 ms peaks {dbfs(loud):.1f} dBFS, {clipped} samples at full scale")
        covered, end = 0.0, 0.0  # the union of the 250 ms after each effect's start
        for at in sorted(at for _, at, _ in plays):
            covered += max(0.0, at + WINDOW - max(at, end))
            end = max(end, at + WINDOW)
        print(f"audible {share * 100:.1f} % of the time (music and sea included); "
              f"effects start in {covered / max(1e-9, len(mono) / rate) * 100:.1f} % of it")
        print(f"events: {dict(events)}; haptic pulses: {pulses}")
        # Over music and the sea every window is audible; an effect also has to stand out: louder
        # than the 250 ms before it, unless another effect was still sounding then.
        by_id = collections.defaultdict(lambda: [0, 0, 0])
        sounding = lambda effect, at: at + (JINGLE if effect in JINGLES else WINDOW)
        for effect, at, volume in plays:
            after = peak(mono, rate, at - SKEW, WINDOW + SKEW)
            before = peak(mono, rate, at - SKEW - WINDOW, WINDOW)
            busy = any(other < at < sounding(name, other) for name, other, _ in plays)
            above = after > AUDIBLE and (busy or after > before * 1.25)
            by_id[effect][0] += 1
            by_id[effect][1] += after > AUDIBLE
            by_id[effect][2] += above
            if not above:
                print(f"  {effect} at {at:.2f} s: {after:.3f} after, {before:.3f} before")
        for effect, (count, audible, above) in sorted(by_id.items()):
            print(f"  {effect:15s} played {count:4d}  audible {audible:4d}  above the bed {above:4d}")
        if options.sound_off and options.music_off:
            print("silent" if total == 0 else "NOT SILENT")
            return 0 if total == 0 else 1
        if options.sound_off:
            return 0 if not plays or all(v == 0 for _, _, v in plays) else 1
        missed = sum(count - above for count, _, above in by_id.values())
        return 0 if plays and missed == 0 and clipped == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
