#!/usr/bin/python3
"""Figures of the installable browser build (not a test: it prints, it asserts nothing).

    /usr/bin/python3 bench/web/offline_figures.py [--rounds 5]

- cached: what the service worker keeps of one build, file by file (decoded bytes, as the
  Cache API holds them), and in all
- offline load: with the server stopped, from navigation to the start screen ("ui show
  StartMenu", on the page's clock), served from the cache; beside it the same load online with
  a warm worker, and the first visit (network, no worker yet)
"""
import argparse
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "web"))
from browser import ROOT, Browser, Server  # noqa: E402

BUILD = os.path.join(ROOT, "build", "web", "app")

CACHE_SIZES = """(async () => {
  const r = await navigator.serviceWorker.getRegistration();
  if (!r || !r.active) return null;
  const names = (await caches.keys()).filter((n) => n.startsWith('stickman-army-'));
  if (names.length !== 1) return null;
  const cache = await caches.open(names[0]);
  const sizes = {};
  for (const request of await cache.keys()) {
    sizes[new URL(request.url).pathname.slice(1)] = (await (await cache.match(request)).blob()).size;
  }
  return Object.keys(sizes).length >= 8 ? sizes : null;
})()"""


def start_screen_ms(browser, url):
    """Navigation to the start screen, on the page's own clock."""
    page = browser.page()
    try:
        page.open(url)
        page.wait_console("ui show StartMenu", timeout=120)
        return page.evaluate("performance.now()")
    finally:
        page.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(BUILD, "sw.js")):
        sys.exit("offline_figures: build the web preset first (build/web/app/sw.js is missing)")
    with Browser() as browser:
        server = Server(BUILD).__enter__()
        url = server.url("?trace-events")
        first = start_screen_ms(browser, url)
        page = browser.page()
        page.open(url)
        page.wait_console("ui show StartMenu", timeout=120)
        sizes = page.wait_for("the worker's cache", lambda: page.evaluate(
            CACHE_SIZES, await_promise=True), timeout=120)
        page.close()
        print("cached by the service worker:")
        for name, size in sorted(sizes.items(), key=lambda item: -item[1]):
            print(f"  {name:22} {size:>12,} bytes")
        print(f"cached: {sum(sizes.values()) / 1e6:.2f} MB in {len(sizes)} files")

        online = [start_screen_ms(browser, url) for _ in range(args.rounds)]
        server.__exit__()  # from here on nothing answers on the network
        offline = [start_screen_ms(browser, url) for _ in range(args.rounds)]
    print(f"first visit (network, no worker): {first:.0f} ms to the start screen")
    print(f"online, worker warm: median {statistics.median(online):.0f} ms "
          f"(min {min(online):.0f}, max {max(online):.0f}) over {len(online)} loads")
    print(f"offline, from the cache: median {statistics.median(offline):.0f} ms "
          f"(min {min(offline):.0f}, max {max(offline):.0f}) over {len(offline)} loads")


if __name__ == "__main__":
    main()
