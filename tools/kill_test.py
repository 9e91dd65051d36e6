#!/usr/bin/env python3
"""Kill test: the real game is killed with SIGKILL at random moments while it saves in bursts,
ROUNDS times (default 10,000), on one data folder. After every kill each save file and its
backup must be a complete save of its manager (never torn), the file must be as new as its
backup, and no temporary file of a killed write may survive the next start.

  tools/kill_test.py [--rounds N] [--game PATH] [--seed S] [--game-arg=--assets-dir=DIR ...]
"""
import argparse
import os
import random
import signal
import struct
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# What a complete file of each manager is: its length and a check of its fields.
def gems_ok(b):
    return len(b) == 8 and struct.unpack("<ii", b) [0] == 0 and struct.unpack("<ii", b)[1] >= 0
def score_ok(b):
    return len(b) == 12 and struct.unpack("<iii", b)[0] == 0 and min(struct.unpack("<iii", b)[1:]) >= 0
def progress_ok(b):
    if len(b) != 16: return False
    version, level, best, bonus = struct.unpack("<iiii", b)
    return version == 0 and level >= 1 and 0 <= best <= 100 and bonus >= 1
def challenges_ok(b):
    return len(b) == 39 and struct.unpack("<ii", b[:8]) == (1, 15) and all(x in (0, 1) for x in b[8:])

FILES = {"gems.bin": gems_ok, "score.bin": score_ok, "progress.bin": progress_ok,
         "challenges.bin": challenges_ok}
# The field that only grows from one save to the next, to tell the newer of file and backup.
def growing(name, b):
    if name == "gems.bin": return struct.unpack("<ii", b)[1]
    if name == "progress.bin": return struct.unpack("<iiii", b)[1]
    return None

def check(saves, problems):
    for name, ok in FILES.items():
        contents = {}
        for path in (name, name + "1"):
            full = os.path.join(saves, path)
            if not os.path.exists(full): continue
            with open(full, "rb") as f: data = f.read()
            if not ok(data):
                problems.append(f"torn {path}: {data.hex()}")
            else:
                contents[path] = data
        if name in contents and name + "1" in contents:
            now, before = growing(name, contents[name]), growing(name, contents[name + "1"])
            if now is not None and now < before:
                problems.append(f"{name} is older than its backup ({now} < {before})")

def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=10000)
    parser.add_argument("--game", default=os.path.join(ROOT, "build/release/app/game"))
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--game-arg", action="append", default=[], help="an extra flag for the game")
    parser.add_argument("--max-delay", type=float, default=0.6, help="seconds; kill moments are uniform below it")
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    data = tempfile.mkdtemp(prefix="kill-test-")
    saves = os.path.join(data, "Saves")
    # Bursts of saves: gems, score and progress change on every line, several times a frame.
    burst = []
    for _ in range(8):
        burst += ["--exec", "addgems 3", "--exec", "win", "--exec", "addgems 2"]
    extra = [part for arg in args.game_arg for part in arg.split("=", 1)]
    command = [args.game, "--headless", "--frames", "100000", "--data-dir", data] + extra + burst
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
    problems, leftovers, killed, ended = [], 0, 0, 0
    start = time.time()
    for round_ in range(args.rounds):
        if os.path.isdir(saves):
            leftovers = max(leftovers, sum(1 for f in os.listdir(saves) if f.endswith(".tmp")))
        game = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        time.sleep(rng.uniform(0, args.max_delay))
        if game.poll() is None:
            game.send_signal(signal.SIGKILL)
            killed += 1
        else:
            ended += 1
        game.wait()
        before = len(problems)
        check(saves, problems)
        if len(problems) > before:
            print(f"round {round_}: " + "; ".join(problems[before:]), flush=True)
        if (round_ + 1) % 500 == 0:
            print(f"kill test: {round_ + 1} rounds, {len(problems)} problems", flush=True)
    # One clean start must clear what the last kill left.
    subprocess.run(command[:3] + ["60"] + command[4:6] + extra, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    left = [f for f in os.listdir(saves) if f.endswith(".tmp")] if os.path.isdir(saves) else []
    if not os.path.isdir(saves):
        problems.append("the game never saved")
    elapsed = time.time() - start
    print(f"kill test: {args.rounds} rounds in {elapsed:.0f} s (seed {seed}): {killed} killed, "
          f"{ended} ended before the kill; {len(problems)} torn or out-of-order saves; "
          f"at most {leftovers} temporary files found at a start, {len(left)} left after a clean start")
    subprocess.run(["rm", "-rf", data])
    return 1 if problems or left else 0

if __name__ == "__main__":
    sys.exit(main())
