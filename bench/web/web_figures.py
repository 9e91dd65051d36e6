#!/usr/bin/python3
"""Figures of the browser build, measured in headless Chromium at the phone's size beside the
desktop build on the same machine (not a test: it prints, it asserts nothing).

    /usr/bin/python3 bench/web/web_figures.py [--native build/release/app/game]

- download: the page's files as the server sends them (gzip), in bytes
- load: navigation to the start screen's first frame, and to the first tap that starts a level
- frame rate on level 1 and in level 20's battle (autoplay), web (SwiftShader) and desktop (Xvfb)
- step cost without drawing (headless runs, the same flags on both, the same frames run back to
  back on both): web milliseconds per frame against native, best of three rounds interleaved;
  beside it the web's frames after those as the page plays them, one an animation frame
  (--step-only: only this figure; --against DIR: another web build's folder beside this one)
- the wasm memory's peak through level 20's biggest battle (the bot's storm), with what the
  allocator held at most
"""
import argparse
import contextlib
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


def battle_memory(browser, server, limit=180):
    """The wasm memory (it only grows, so its last size is its peak) through level 20 with the
    bot, from the start until the bot has stormed and is done with the storm."""
    page = browser.page()
    page.open(server.url("?trace-events&" + BATTLE))
    page.wait_console("ui show StartMenu", timeout=120)
    begin = time.time()
    stormed = False
    while time.time() - begin < limit:
        page.pump(2)
        stormed = stormed or any("stormed an enemy house" in line for line in page.console)
        if any(end in line for line in page.console for end in
               ("gave up on an enemy house", "level cleared", "time limit", "leader died")):
            break
    memory = page.evaluate("HEAP8.length")
    footprint = page.evaluate("Module._game_heap_stats(1)")
    page.close()
    print(f"wasm memory through level 20's battle: {memory / 2**20:.1f} MB "
          f"(the allocator's peak {footprint / 2**20:.1f} MB; "
          f"{'after the storm' if stormed else 'the bot did not storm'}, "
          f"{time.time() - begin:.0f} s)")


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
    page.close()
    return frames / elapsed, busy / max(frames, 1)


def web_step_ms(browser, server, query, frames):
    """Milliseconds per frame of the given frames of one page, and of as many after them played
    at the display's pace. The page plays up to the first at the display's pace (the browser's
    compiler has tiered the hot code up by then); the given frames run back to back in one call
    with the headless frame time, as a native headless run plays them. Timing one frame at a time
    measures the page clock's resolution (0.1 ms) and a processor that idled between frames."""
    page = browser.page()
    page.open(server.url("?" + query))
    count = lambda: page.evaluate(  # noqa: E731
        "window.Module && Module.calledRun ? Module._game_frame_stats(0, 0) : 0")
    span = frames[1] - frames[0]
    page.wait_for("the first frames", lambda: count() >= frames[0], timeout=120)
    back_to_back = page.evaluate(f"Module._game_run_frames({span})") / span
    page.evaluate("Module._game_frame_stats(0, 1)")
    page.wait_for("the paced frames", lambda: count() >= span, timeout=120)
    paced = page.evaluate("Module._game_frame_stats(1, 0) / Module._game_frame_stats(0, 0)")
    page.close()
    return back_to_back, paced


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
    """Wall seconds of a windowed run (its frames are paced); processor seconds of a headless
    one, which a machine busy with other work disturbs far less."""
    data = f"/tmp/game-bench-data-{os.getpid()}"
    cmd = [game, "--frames", str(frames), "--data-dir", data] + args
    if window:
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 1200x2500x24"] + cmd + ["--window", "1081x2402"]
    begin = time.time()
    process = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, _, usage = os.wait4(process.pid, 0)
    return time.time() - begin if window else usage.ru_utime + usage.ru_stime


def native_frame_ms(game, args, window, frames=(300, 900)):
    """Milliseconds per frame, start-up taken out (the difference of a short and a long run,
    the best of five each)."""
    short = min(native_seconds(game, args, frames[0], window) for _ in range(5))
    long_ = min(native_seconds(game, args, frames[1], window) for _ in range(5))
    return 1000 * (long_ - short) / (frames[1] - frames[0])


def step_figures(browser, servers, native, rounds):
    """The step alone: headless runs draw nothing. The same frames on both (600 to 1200 of a run
    that plays level 20), the rounds of every build interleaved, the best of each."""
    webs = {name: [] for name in servers}
    natives = []
    query = "headless&" + BATTLE
    for _ in range(rounds):
        for name, server in servers.items():
            webs[name].append(web_step_ms(browser, server, query, (600, 1200)))
        if native:
            natives.append(native_frame_ms(native, ["--headless", "--exec", "level 20",
                                                    "--autoplay"], window=False,
                                           frames=(600, 1200)))
    if natives:
        print(f"step native (processor time): {min(natives):.3f} ms "
              f"(all {', '.join(f'{t:.3f}' for t in natives)})")
    for name, rows in webs.items():
        fast = [b for b, _ in rows]
        paced = [p for _, p in rows]
        line = (f"step web {name} (headless, level 20, frames 600-1200 back to back): "
                f"{min(fast):.3f} ms (all {', '.join(f'{t:.3f}' for t in fast)})")
        if natives:
            line += f", ratio to native {min(fast) / min(natives):.2f}"
        line += (f"; frames 1200-1800 one an animation frame: {min(paced):.3f} ms "
                 f"(all {', '.join(f'{t:.3f}' for t in paced)})")
        print(line)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--native", default=os.path.join(ROOT, "build", "release", "app", "game"))
    parser.add_argument("--step-only", action="store_true", help="only the step figure")
    parser.add_argument("--rounds", type=int, default=3, help="rounds of the step figure")
    parser.add_argument("--against", metavar="DIR",
                        help="another web build's folder, whose step is measured in the same run")
    args = parser.parse_args()
    native = args.native if os.path.exists(args.native) else None
    with contextlib.ExitStack() as stack:
        server = stack.enter_context(Server(BUILD))
        browser = stack.enter_context(Browser())
        servers = {"this": server}
        if args.against:
            servers["against"] = stack.enter_context(Server(args.against))
        if not args.step_only:
            other_figures(browser, server, native)
        step_figures(browser, servers, native, args.rounds)


def other_figures(browser, server, native):
    download_size(server)
    load_times(browser, server)
    write_cost(browser, server)
    for name, query, native_args, settle in (
            ("level 1", "", [], 1),
            ("level 20 battle", BATTLE, ["--exec", "level 20", "--autoplay"], 12)):
        fps, busy = web_frames(browser, server, query, 8, settle)
        line = f"{name}: web {fps:.1f} fps ({busy:.1f} ms of work a frame)"
        if native:
            ms = native_frame_ms(native, native_args, window=True)
            line += f", desktop {1000 / ms:.1f} fps ({ms:.1f} ms a frame, vsync off: paced)"
        print(line)
    battle_memory(browser, server)


if __name__ == "__main__":
    main()
