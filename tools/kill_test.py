#!/usr/bin/env python3
"""Kill test: the real game is killed with SIGKILL at random moments while it saves in bursts,
ROUNDS times (default 10,000), by WORKERS parallel workers (default 4), each on a data folder of
its own. After every kill each of the ten save files and the settings, and each backup, must be a
complete file of its owner (never torn: its whole layout reads, with nothing left over), the file
must be as new as its backup, no saved value may go back in time from one round to the next, and
the next start must read every file without an error; the last start must have written them all. A temporary
file that a killed write left (in the saves folder or beside the settings in the data folder)
must be removed at the next start.

Kill moments are uniform over the time an unkilled run takes (measured at the start), so that
they fall on start-up, on the burst of saves and on the writes that follow it.

  tools/kill_test.py [--rounds N] [--workers W] [--game PATH] [--seed S]
                     [--game-arg=--assets-dir=DIR ...]
"""
import argparse
import json
import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The game quits by itself a little after the burst's writes have landed.
FRAMES = 150


# What a complete file of each manager is: its layout read whole, with no byte left over, and
# its fields in their domains. Each check returns True for a complete file.
class Reader:
    def __init__(self, data):
        self.data, self.at = data, 0

    def take(self, n):
        if self.at + n > len(self.data):
            raise ValueError("cut short")
        part = self.data[self.at:self.at + n]
        self.at += n
        return part

    def int(self):
        return struct.unpack("<i", self.take(4))[0]

    def long(self):
        return struct.unpack("<q", self.take(8))[0]

    def bool(self):
        value = self.take(1)[0]
        if value not in (0, 1):
            raise ValueError("not a bool")
        return value == 1

    def string(self):
        length, shift = 0, 0
        while True:
            byte = self.take(1)[0]
            length |= (byte & 0x7F) << shift
            shift += 7
            if byte < 0x80:
                break
        return self.take(length).decode("utf-8")

    def count(self):
        n = self.int()
        if n < 0:
            raise ValueError("negative count")
        return n

    def done(self):
        return self.at == len(self.data)


def reads(layout):
    """A check from a function that reads the whole file and returns whether its fields hold."""
    def ok(data):
        try:
            r = Reader(data)
            return bool(layout(r)) and r.done()
        except (ValueError, UnicodeDecodeError):
            return False
    return ok


def gems(r):
    return r.int() == 0 and r.int() >= 0


def score(r):
    return r.int() == 0 and r.int() >= 0 and r.int() >= 0


def progress(r):
    return r.int() == 0 and r.int() >= 1 and 0 <= r.int() <= 100 and r.int() >= 1


def challenges(r):
    if r.int() != 1 or r.count() != 15:
        return False
    for _ in range(15 * 2 + 1):
        r.bool()
    return True


def offers(r):
    if r.int() != 2:
        return False
    fields = [r.bool(), r.int(), r.bool(), r.int(), r.bool(), r.int()]
    return fields[1] >= 0 and fields[5] >= 0


def session(r):
    return r.int() == 0 and r.int() >= 0


def retention(r):
    return r.int() == 0 and r.long() >= 0 and r.long() >= 0 and r.int() >= 1


def notifications(r):
    if r.int() != 2:
        return False
    r.bool(), r.bool(), r.bool()
    for _ in range(r.count()):
        if r.int() not in (0, 1):
            return False
        r.int(), r.long(), r.string(), r.string()
    for _ in range(r.count()):
        r.long()
    if r.int() < 0 or r.int() < 0:
        return False
    for _ in range(r.count()):
        r.long()
    return True


def ab_test(r):
    if r.int() != 1:
        return False
    for _ in range(r.count()):
        r.string(), r.string(), r.bool()
    return True


def tovren(r):
    if r.int() != 2:
        return False
    r.string(), r.string(), r.string(), r.bool()
    for _ in range(r.count()):
        r.string()
        r.int()
        r.string(), r.string(), r.string(), r.bool()
        if r.int() < 0:
            return False
    return True


def settings_ok(data):
    try:
        return isinstance(json.loads(data.decode("utf-8")), dict)
    except ValueError:
        return False


FILES = {"gems.bin": reads(gems), "score.bin": reads(score), "progress.bin": reads(progress),
         "challenges.bin": reads(challenges), "offers.bin": reads(offers),
         "session.bin": reads(session), "retention.bin": reads(retention),
         "notifications.bin": reads(notifications), "test.bin": reads(ab_test),
         "tovren.bin": reads(tovren)}
# Written beside the saves folder, in the data folder.
SETTINGS = "settings.json"
# Written only once the remote configuration has answered, which a run here never gets: checked
# when it is there.
WRITTEN_LATER = {"test.bin"}


# The field that only grows from one save to the next, to tell the newer of two contents.
def growing(name, b):
    if name == "gems.bin":
        return struct.unpack("<ii", b)[1]
    if name == "progress.bin":
        return struct.unpack("<iiii", b)[1]
    if name == "session.bin":
        return struct.unpack("<ii", b)[1]
    return None


def burst_command(game, data, extra):
    # Gems, score and progress change on every line, several times in one frame.
    burst = []
    for _ in range(8):
        burst += ["--exec", "addgems 3", "--exec", "win", "--exec", "addgems 2"]
    return [game, "--headless", "--frames", str(FRAMES), "--data-dir", data] + extra + burst


class Totals:
    def __init__(self):
        self.lock = threading.Lock()
        self.rounds = self.killed = self.ended = self.mid_write = self.cleaned = 0
        self.problems = []


class Worker:
    def __init__(self, index, rounds, args, extra, window, seed, totals):
        self.index, self.rounds, self.window, self.totals = index, rounds, window, totals
        self.rng = random.Random(seed * 1000 + index)
        self.data = tempfile.mkdtemp(prefix=f"kill-test-{index}-")
        self.saves = os.path.join(self.data, "Saves")
        self.command = burst_command(args.game, self.data, extra)
        self.clean_command = [args.game, "--headless", "--frames", "60", "--data-dir", self.data] + extra
        self.stderr_path = self.data + ".stderr"
        self.last = {}  # the newest value of each growing field seen so far

    def temp_files(self):
        """The temporary files of killed writes, in the data folder and its saves folder."""
        found = []
        for folder in (self.data, self.saves):
            if os.path.isdir(folder):
                found += [os.path.join(folder, f) for f in os.listdir(folder) if f.endswith(".tmp")]
        return found

    def run_game(self, command, kill_after):
        """Runs the game, killing it after kill_after seconds (None: let it end). Returns (killed,
        its standard error)."""
        with open(self.stderr_path, "wb") as err:
            game = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=err)
            killed = False
            if kill_after is not None:
                time.sleep(kill_after)
                killed = game.poll() is None
                if killed:
                    game.send_signal(signal.SIGKILL)
            status = game.wait()
        with open(self.stderr_path, "r", errors="replace") as err:
            log = err.read()
        if not killed and status != 0:
            log += f"[error] the game ended with status {status}\n"
        return killed, log

    def check(self, problems):
        entries = [(self.saves, name, ok) for name, ok in FILES.items()]
        entries.append((self.data, SETTINGS, settings_ok))
        for folder, name, ok in entries:
            contents = {}
            for path in (name, name + "1"):
                full = os.path.join(folder, path)
                if not os.path.exists(full):
                    continue
                with open(full, "rb") as f:
                    data = f.read()
                if ok(data):
                    contents[path] = data
                else:
                    problems.append(f"torn {path}: {data.hex()}")
            if name not in contents:
                if name + "1" in contents:
                    problems.append(f"{name} is gone but its backup is there")
                continue
            now = growing(name, contents[name])
            if now is None:
                continue
            if name + "1" in contents and now < growing(name, contents[name + "1"]):
                problems.append(f"{name} is older than its backup")
            if now < self.last.get(name, now):
                problems.append(f"{name} went back from {self.last[name]} to {now}")
            self.last[name] = now

    @staticmethod
    def read_log(log, problems):
        """Any error line is a problem: a file the game could not read back whole, for one."""
        problems += [line for line in log.splitlines() if line.startswith("[error]")]

    def run(self):
        for round_ in range(self.rounds):
            problems = []
            left = set(self.temp_files())
            killed, log = self.run_game(self.command, self.rng.uniform(0, self.window))
            self.read_log(log, problems)
            cleaned = len(left - set(self.temp_files()))
            self.check(problems)
            with self.totals.lock:
                t = self.totals
                t.rounds += 1
                t.killed += killed
                t.ended += not killed
                t.mid_write += bool(left)
                t.cleaned += cleaned
                for p in problems:
                    t.problems.append(p)
                    print(f"worker {self.index} round {round_}: {p}", flush=True)
                if t.rounds % 1000 == 0:
                    print(f"kill test: {t.rounds} rounds, {len(t.problems)} problems", flush=True)
        self.finish()

    def finish(self):
        # One clean start must read everything and clear what the last kill left.
        problems = []
        left = set(self.temp_files())
        _, log = self.run_game(self.clean_command, None)
        self.read_log(log, problems)
        self.check(problems)
        if self.temp_files():
            problems.append(f"temporary files left after a clean start: {self.temp_files()}")
        if not os.path.isdir(self.saves):
            problems.append("the game never saved")
        missing = [name for name in FILES if name not in WRITTEN_LATER and
                   not os.path.exists(os.path.join(self.saves, name))]
        if not os.path.exists(os.path.join(self.data, SETTINGS)):
            missing.append(SETTINGS)
        if missing:
            problems.append(f"never written, so never checked: {', '.join(missing)}")
        with self.totals.lock:
            self.totals.mid_write += bool(left)
            self.totals.cleaned += len(left - set(self.temp_files()))
            self.totals.problems += problems
            for p in problems:
                print(f"worker {self.index} final start: {p}", flush=True)
        shutil.rmtree(self.data, ignore_errors=True)
        os.remove(self.stderr_path)


def measure_window(args, extra):
    """Seconds an unkilled run takes on a folder that already has its saves."""
    data = tempfile.mkdtemp(prefix="kill-test-measure-")
    try:
        command = burst_command(args.game, data, extra)
        subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        times = []
        for _ in range(5):
            start = time.time()
            subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
            times.append(time.time() - start)
        return sorted(times)[len(times) // 2]
    finally:
        shutil.rmtree(data, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=10000)
    parser.add_argument("--workers", type=int, default=4)
    parser.add_argument("--game", default=os.path.join(ROOT, "build/release/app/game"))
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--game-arg", action="append", default=[], help="an extra flag for the game")
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    extra = [part for arg in args.game_arg for part in arg.split("=", 1)]
    # Parallel runs are slower than one alone: leave room so that most rounds are killed.
    window = measure_window(args, extra) * 1.2
    totals = Totals()
    share = [args.rounds // args.workers + (i < args.rounds % args.workers) for i in range(args.workers)]
    start = time.time()
    threads = [threading.Thread(target=Worker(i, share[i], args, extra, window, seed, totals).run)
               for i in range(args.workers)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    elapsed = time.time() - start
    print(f"kill test: {totals.rounds} rounds on {args.workers} workers in {elapsed:.0f} s "
          f"(seed {seed}, kills uniform over {window * 1000:.0f} ms): {totals.killed} killed, "
          f"{totals.ended} ended before the kill; {len(totals.problems)} problems (torn, out of "
          f"order or unreadable saves); {totals.mid_write} starts found temporary files of killed "
          f"writes, {totals.cleaned} of them removed by that start (the others were killed "
          f"before they got to it)")
    return 1 if totals.problems else 0


if __name__ == "__main__":
    sys.exit(main())
