#!/usr/bin/python3
"""What a playing promo video costs the browser build's frames (not a test: it prints, it
asserts nothing). On the start screen with the cross-promotion panel playing, then with the
panel gone (a tap on it hides it), each for the same span in headless Chromium at the phone's
size:

- the page's busy milliseconds per frame (the game's step and drawing calls, game_frame_stats)
- of them, putting each new video frame into the panel's texture (texImage2D from the video
  element; the first frames, before the renderer has made the texture, through a canvas and the
  wasm heap), per frame put

The desktop player's figures beside it come from bench/Video.cpp (Google Benchmark).

    /usr/bin/python3 bench/web/promo_video.py [--seconds 5]
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "web"))
from browser import ROOT, Browser, Server  # noqa: E402

BUILD = os.path.join(ROOT, "build", "web", "app")
PANEL = (347, 200)  # the panel's video on the 412 x 915 phone, in CSS pixels


def measure(page, seconds):
    page.evaluate("Module._game_frame_stats(0, 1); Object.assign(Module.gameVideoStats, "
                  "{ taken: 0, takeMs: 0, uploaded: 0, uploadMs: 0 })")
    page.pump(seconds)
    frames = page.evaluate("Module._game_frame_stats(0, 0)")
    busy = page.evaluate("Module._game_frame_stats(1, 0)")
    taken, take_ms, uploaded, upload_ms = page.evaluate(
        "(s => [s.taken, s.takeMs, s.uploaded, s.uploadMs])(Module.gameVideoStats)")
    return frames, busy, taken + uploaded, take_ms + upload_ms


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--seconds", type=float, default=5)
    args = parser.parse_args()
    with Server(BUILD) as server, Browser() as browser:
        page = browser.page()
        page.open(server.url("?trace-events&data-dir=/data-video-bench"))
        page.wait_console("ui show StartMenu")
        page.wait_for("the promo video", lambda: page.evaluate(
            "!!Module.gameVideoStats && Module.gameVideoStats.uploaded > 10"))
        rows = [("playing", measure(page, args.seconds))]
        page.tap(*PANEL)
        page.pump(1)
        rows.append(("hidden", measure(page, args.seconds)))
        for name, (frames, busy, taken, take_ms) in rows:
            per_take = f"{take_ms / taken:.2f} ms per video frame put ({taken} put)" if taken else ""
            print(f"{name:8} {frames:5.0f} frames, {busy / max(frames, 1):.2f} ms busy per frame"
                  f"  {per_take}")
        page.close()


if __name__ == "__main__":
    main()
