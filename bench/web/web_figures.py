#!/usr/bin/python3
"""Figures of the browser build, measured in headless Chromium at the phone's size beside the
desktop build on the same machine (not a test: it prints, it asserts nothing).

    /usr/bin/python3 bench/web/web_figures.py [--native build/release/app/game]

- download: the page's files as the server sends them (gzip), in bytes
- load: navigation to the start screen's first frame, and to the first tap that starts a level
- frame rate on level 1 and in level 20's battle (autoplay), web (SwiftShader) and desktop (Xvfb)
- step cost without drawing (headless runs): web milliseconds per frame against native
- the wasm heap's size after level 20's battle (it only grows: its peak)
"""
import argparse
import os
import subprocess
import sys
import time
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "web"))
from browser import ROOT, Browser, Server  # noqa: E402

BUILD = os.path.join(ROOT, "build", "web", "app")
BATTLE = "exec=level 20&autoplay"


def download_size(server):
    total = 0
    for name in ("game.html", "game.js", "game.wasm", "game.data"):
        request = urllib.request.Request(server.base + name, headers={"Accept-Encoding": "gzip"})
        with urllib.request.urlopen(request) as r:
            size = len(r.read())
        print(f"  {name:10} {size:>10,} bytes as served")
        total += size
    print(f"download: {total / 1e6:.2f} MB compressed")


def console_time(page, text):
    """The page-clock time (ms since navigation) of the first console line with text."""
    while True:
        for event in page.events:
            if event.get("method") != "Runtime.consoleAPICalled":
                continue
            args = event["params"]["args"]
            if any(text in str(a.get("value", "")) for a in args):
                return event["params"]["timestamp"]
        page.pump(0.02)


def load_times(browser, server, rounds=3):
    firsts, playables = [], []
    for _ in range(rounds):
        page = browser.page()
        page.events.clear()
        page.open(server.url("?trace-events&data-dir=/data-bench"))
        origin = None
        start_menu = console_time(page, "ui show StartMenu")
        origin = page.evaluate("performance.timeOrigin")
        firsts.append(start_menu - origin)
        while not any("Progression.Start" in line for line in page.console):
            page.tap(206, 560)
            page.pump(0.1)
        playables.append(console_time(page, "event Events.Progression.Start") - origin)
        page.close()
    print(f"load: start screen {min(firsts):.0f} ms (best of {rounds}; "
          f"all {', '.join(f'{t:.0f}' for t in firsts)}), a tap starts the level at "
          f"{min(playables):.0f} ms")


def web_frames(browser, server, query, seconds, settle):
    page = browser.page()
    page.open(server.url("?trace-events&" + query))
    page.wait_console("ui show StartMenu", timeout=120)
    if "autoplay" not in query:
        while not any("Progression.Start" in line for line in page.console):
            page.tap(206, 560)
            page.pump(0.1)
    page.pump(settle)
    page.evaluate("Module._game_frame_stats(0, 1)")
    begin = time.time()
    page.pump(seconds)
    elapsed = time.time() - begin
    frames = page.evaluate("Module._game_frame_stats(0, 0)")
    busy = page.evaluate("Module._game_frame_stats(1, 0)")
    heap = page.evaluate("HEAP8.length")
    page.close()
    return frames / elapsed, busy / max(frames, 1), heap


def web_step_ms(browser, server, query, frames):
    page = browser.page()
    page.open(server.url("?trace-events&" + query))
    count = lambda: page.evaluate(  # noqa: E731
        "window.Module && Module.calledRun ? Module._game_frame_stats(0, 0) : 0")
    page.wait_for("the first frames", lambda: count() >= frames[0], timeout=120)
    page.evaluate("Module._game_frame_stats(0, 1)")
    page.wait_for("the measured frames", lambda: count() >= frames[1] - frames[0], timeout=120)
    ms = page.evaluate("Module._game_frame_stats(1, 0) / Module._game_frame_stats(0, 0)")
    page.close()
    return ms


def write_cost(browser, server):
    """What a save costs the main loop in the page: a crash-safe write of a 4 KB file into the
    in-memory data folder (temporary file, then a rename), the work the cooperative jobs run."""
    page = browser.page()
    page.open(server.url("?trace-events"))
    page.wait_console("ui show StartMenu", timeout=120)
    us = page.evaluate("""(() => {
      const data = new Uint8Array(4096).fill(7);
      const begin = performance.now();
      for (let i = 0; i < 2000; i++) {
        FS.writeFile('/data/bench.tmp', data);
        FS.rename('/data/bench.tmp', '/data/bench.bin');
      }
      return (performance.now() - begin) * 1000 / 2000; })()""")
    page.close()
    print(f"a 4 KB save write on the main loop: {us:.1f} us")


def native_seconds(game, args, frames, window):
    env = dict(os.environ)
    data = f"/tmp/game-bench-data-{os.getpid()}"
    cmd = [game, "--frames", str(frames), "--data-dir", data] + args
    if window:
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 1200x2500x24"] + cmd + ["--window", "1081x2402"]
    begin = time.time()
    subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return time.time() - begin


def native_frame_ms(game, args, window, frames=(300, 900)):
    """Milliseconds per frame, start-up taken out (the difference of a short and a long run,
    the best of five each)."""
    short = min(native_seconds(game, args, frames[0], window) for _ in range(5))
    long_ = min(native_seconds(game, args, frames[1], window) for _ in range(5))
    return 1000 * (long_ - short) / (frames[1] - frames[0])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--native", default=os.path.join(ROOT, "build", "release", "app", "game"))
    args = parser.parse_args()
    with Server(BUILD) as server, Browser() as browser:
        download_size(server)
        load_times(browser, server)
        write_cost(browser, server)
        for name, query, native_args, settle in (
                ("level 1", "", [], 1),
                ("level 20 battle", BATTLE, ["--exec", "level 20", "--autoplay"], 12)):
            fps, busy, heap = web_frames(browser, server, query, 8, settle)
            line = f"{name}: web {fps:.1f} fps ({busy:.1f} ms of work a frame)"
            if os.path.exists(args.native):
                ms = native_frame_ms(args.native, native_args, window=True)
                line += f", desktop {1000 / ms:.1f} fps ({ms:.1f} ms a frame, vsync off: paced)"
            print(line)
            if "battle" in name:
                print(f"wasm heap after the battle: {heap / 2**20:.1f} MB")
        # The step alone: headless runs draw nothing. The same frames on both (600 to 1200 of
        # a run that plays level 20).
        web_step = web_step_ms(browser, server, "headless&" + BATTLE, (600, 1200))
        line = f"step (headless, level 20, frames 600-1200): web {web_step:.3f} ms"
        if os.path.exists(args.native):
            native = native_frame_ms(args.native, ["--headless", "--exec", "level 20",
                                                   "--autoplay"], window=False,
                                     frames=(600, 1200))
            line += f", native {native:.3f} ms, ratio {web_step / native:.2f}"
        print(line)


if __name__ == "__main__":
    main()
