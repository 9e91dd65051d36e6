#!/usr/bin/python3
"""Where the browser build's frames go: Chromium's sampling CPU profiler over a span of frames
of one page, printed as the functions with the most time of their own and the most time under
them (not a test: it prints, it asserts nothing).

    cmake --preset web -DGAME_WEB_PROFILING=ON && cmake --build --preset web
    /usr/bin/python3 bench/web/web_profile.py [--query "headless&exec=level 20&autoplay"]
        [--frames 600 1200] [--top 40] [--load] [--dir build/web/app]

--load profiles the page's start instead: from navigation to the start screen's first frame.

Without GAME_WEB_PROFILING the wasm functions show as numbers.
"""
import argparse
import collections
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "web"))
from browser import ROOT, Browser, Server  # noqa: E402


def frame_count(page):
    return page.evaluate("window.Module && Module.calledRun ? Module._game_frame_stats(0, 0) : 0")


def profile_load(page, url):
    page.call("Profiler.enable")
    page.call("Profiler.setSamplingInterval", interval=100)  # microseconds
    page.call("Profiler.start")
    page.open(url)
    page.wait_console("ui show StartMenu", timeout=120)
    return page.call("Profiler.stop")["profile"]


def profile_frames(page, url, frames):
    """The page plays up to the first frame at the display's pace, then the profiled frames run
    back to back in one call (as the step figure of web_figures.py runs them)."""
    page.call("Profiler.enable")
    page.call("Profiler.setSamplingInterval", interval=100)  # microseconds
    page.open(url)
    page.wait_for("the first frames", lambda: frame_count(page) >= frames[0], timeout=300)
    page.call("Profiler.start")
    ms = page.evaluate(f"Module._game_run_frames({frames[1] - frames[0]})")
    result = page.call("Profiler.stop")["profile"]
    return result, ms / (frames[1] - frames[0])


def summarise(result, top):
    nodes = {n["id"]: n for n in result["nodes"]}
    parent = {}
    for n in result["nodes"]:
        for child in n.get("children", []):
            parent[child] = n["id"]
    self_us = collections.Counter()
    total_us = collections.Counter()
    for node_id, delta in zip(result["samples"], result["timeDeltas"]):
        name = label(nodes[node_id])
        self_us[name] += delta
        seen = set()
        at = node_id
        while at is not None:  # every function on the stack once, recursion counted once
            n = label(nodes[at])
            if n not in seen:
                total_us[n] += delta
                seen.add(n)
            at = parent.get(at)
    busy = sum(t for n, t in self_us.items() if n not in ("(idle)", "(program)", "(root)"))
    print(f"sampled {sum(self_us.values()) / 1e3:.0f} ms, busy {busy / 1e3:.0f} ms")
    for title, counter in (("self", self_us), ("total", total_us)):
        print(f"\n-- by {title} time (% of busy)")
        for name, us in counter.most_common(top):
            print(f"{100 * us / max(busy, 1):6.1f}%  {name}")


def label(node):
    frame = node["callFrame"]
    name = frame["functionName"] or "(anonymous)"
    url = frame.get("url", "")
    return name if not url or url.endswith(".wasm") or "wasm" in url else \
        f"{name} [{os.path.basename(url)}]"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--query", default=None)
    parser.add_argument("--frames", type=int, nargs=2, default=(600, 1200))
    parser.add_argument("--top", type=int, default=40)
    parser.add_argument("--load", action="store_true")
    parser.add_argument("--dir", default=os.path.join(ROOT, "build", "web", "app"))
    args = parser.parse_args()
    query = args.query if args.query is not None else \
        "trace-events" if args.load else "headless&exec=level 20&autoplay"
    with Server(args.dir) as server, Browser() as browser:
        page = browser.page()
        if args.load:
            result = profile_load(page, server.url("?" + query))
        else:
            result, busy = profile_frames(page, server.url("?" + query), args.frames)
            print(f"frames {args.frames[0]}-{args.frames[1]}: {busy:.3f} ms of work a frame")
        summarise(result, args.top)
        page.close()


if __name__ == "__main__":
    main()
