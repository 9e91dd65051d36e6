"""The browser build in a real headless Chromium, at a phone's size, driven by touch.

Run by CTest (label `web`) against build/web; skipped with a message when that build is absent.
    /usr/bin/python3 tests/web/test_web.py [WebGame | WebBadInput.test_...]
(GAME_WEB_BUILD names another build folder than build/web/app.)
"""
import os
import random
import re
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import ROOT, Browser, Server, chromium_binary  # noqa: E402

BUILD = os.environ.get("GAME_WEB_BUILD", os.path.join(ROOT, "build", "web", "app"))
SKIP_REASON = None
if not os.path.isfile(os.path.join(BUILD, "game.html")):
    SKIP_REASON = f"no web build in {BUILD} (tools/web_setup.sh, then the web preset)"
elif not chromium_binary():
    SKIP_REASON = "chromium is not installed (tools/web_setup.sh installs it)"

# Where the screens' controls are on the 412 x 915 phone, in CSS pixels.
TAP_TO_PLAY = (206, 560)
REVIVE = (206, 691)
SKIP = (335, 810)
NEXT = (206, 578)
JOYSTICK_START = (206, 600)
# What the game says when it finds a save or the settings damaged on loading.
DAMAGED_SAVE = re.compile(r"\[error\] (File|Backup for file|Stored settings file) \"")


def audio_state(page):
    return page.evaluate("window.AL && AL.currentCtx ? AL.currentCtx.audioCtx.state : 'none'")


class ServedGame(unittest.TestCase):
    """The build served to one browser for a whole suite; each test on a new page of an origin
    whose storage was emptied."""
    browser_args = ()

    @classmethod
    def setUpClass(cls):
        cls.server = Server(BUILD).__enter__()
        cls.browser = Browser(cls.browser_args).__enter__()
        cls.origin = cls.server.base.rstrip("/")

    @classmethod
    def tearDownClass(cls):
        cls.browser.__exit__()
        cls.server.__exit__()

    def setUp(self):
        self.page = self.browser.page()
        self.page.call("Storage.clearDataForOrigin", origin=self.origin, storageTypes="all")

    def tearDown(self):
        self.page.close()


@unittest.skipIf(SKIP_REASON, SKIP_REASON)
class WebGame(ServedGame):
    browser_args = ("--autoplay-policy=document-user-activation-required",)

    def start(self, query="?trace-events"):
        self.page.open(self.server.url(query))
        self.page.wait_console("ui show StartMenu")

    def start_level(self):
        self.start()
        self.tap_until(TAP_TO_PLAY, "event Events.Progression.Start")

    def tap_until(self, point, text, tries=4):
        """Taps until the page prints text. A screen takes taps once it has come in (a menu
        slides in; a cross-promotion may hold the start screen for a moment), as a player
        taps again when the first tap came too early."""
        since = len(self.page.console)
        for _ in range(tries):
            self.page.tap(*point)
            try:
                return self.page.wait_console(text, timeout=3, since=since)
            except AssertionError:
                continue
        return self.page.wait_console(text, timeout=1, since=since)

    def test_start_screen_shows_and_a_tap_starts_the_level_and_the_sound(self):
        self.start("?trace-events&screenshot=/data/start.png&at-frame=20")
        self.page.pump(0.5)
        shot = os.path.join(tempfile.gettempdir(), "web-start-screen.png")
        png = self.page.screenshot(shot)
        self.assertGreater(self.page.distinct_colours(png), 50, f"one flat colour: {shot}")
        # The game's own screenshot lands in the page's file system.
        own = bytes(self.page.wait_for("the game's screenshot", lambda: self.page.evaluate(
            "(() => { try { return Array.from(FS.readFile('/data/start.png').subarray(0, 8)); }"
            " catch (e) { return null; } })()")))
        self.assertEqual(own, b"\x89PNG\r\n\x1a\n")
        size = self.page.evaluate("[canvas.width, canvas.height]")
        self.assertEqual(size, [1081, 2401], "the canvas renders at the device's pixels")
        self.assertEqual(audio_state(self.page), "suspended", "no sound before the first tap")
        self.tap_until(TAP_TO_PLAY, "event Events.Progression.Start")
        self.page.wait_for("the audio context to run", lambda: audio_state(self.page) == "running")

    def test_turning_the_phone_resizes_the_canvas(self):
        self.start()
        landscape = {"width": 915, "height": 412, "deviceScaleFactor": 2.625, "mobile": True}
        self.page.call("Emulation.setDeviceMetricsOverride", **landscape)
        self.page.wait_for("the canvas to turn", lambda: self.page.evaluate(
            "canvas.width === 2401 && canvas.height === 1081"))

    def test_a_held_drag_walks_off_the_island_then_second_chance_and_skip_win(self):
        page = self.page
        self.start_level()
        page.touch("touchStart", [(0, JOYSTICK_START)])
        down = (JOYSTICK_START[0], JOYSTICK_START[1] + 90)
        # A second finger comes and goes during the drag; the first keeps steering.
        for step in range(1, 10):
            page.touch("touchMove", [(0, (down[0], JOYSTICK_START[1] + 10 * step))])
            page.pump(0.03)
        # The listed points are the fingers down: one missing from the list has lifted.
        page.touch("touchStart", [(0, down), (1, (80, 300))])
        page.pump(0.1)
        page.touch("touchMove", [(0, down), (1, (60, 200))])
        page.pump(0.1)
        page.touch("touchMove", [(0, down)])
        fail = page.wait_for("the leader to fall", lambda: self._hold_until(down, "Progression.Fail"))
        page.touch("touchEnd", [])
        page.wait_console("ui show FailMenu", since=fail)
        revived = self.tap_until(REVIVE, "event Events.Progression.Revive")
        page.wait_console("ui show InGameMenu", since=revived)
        won = self.tap_until(SKIP, "event Events.Progression.Win")
        page.wait_console("ui show WinMenu", since=won)
        self.tap_until(NEXT, "event Events.Progression.LoadLevel levelType=COMMON levelNumber=2")

    def _hold_until(self, at, text):
        self.page.touch("touchMove", [(0, at)])
        self.page.pump(0.1)
        return any(text in line for line in self.page.console)

    def test_gems_and_level_survive_a_reload(self):
        page = self.page
        self.start("?trace-events&exec=addgems 25&exec=win")
        page.wait_console("event Events.Progression.Win")
        self.page.wait_saved()
        page.open(self.server.url("?trace-events&exec=addgems 1"))
        page.wait_console("event Events.Progression.LoadLevel levelType=COMMON levelNumber=2")
        page.wait_console("event Events.Progression.GemCountChanged gemCount=26")

    def test_going_to_the_background_saves_at_once_so_a_killed_tab_keeps_the_progress(self):
        page = self.page
        self.start("?trace-events&exec=addgems 40")
        page.wait_console("event Events.Progression.GemCountChanged gemCount=40")
        other = self.browser.page()
        try:
            other.call("Page.bringToFront")
            page.wait_for("the game's tab to go hidden", lambda: page.evaluate("document.hidden"))
            self.page.wait_saved()  # a hidden tab runs no frames: only the flush on hiding saves
            page.crash()
            other.open(self.server.url("?trace-events&exec=addgems 1"))
            other.wait_console("event Events.Progression.GemCountChanged gemCount=41")
        finally:
            other.close()

    def test_a_reload_during_a_burst_of_saves_leaves_every_file_readable(self):
        page = self.page
        rounds = random.Random(26)
        self.start("?trace-events&autoplay")
        for round_ in range(8):
            page.pump(rounds.uniform(0.2, 2.0))  # the bot plays and saves meanwhile
            page.reload()
            page.wait_console("ui show StartMenu")
            damaged = [line for line in page.console if DAMAGED_SAVE.search(line)]
            self.assertEqual(damaged, [], f"round {round_}")


def copy_build(into, change):
    folder = os.path.join(into, "app")
    shutil.copytree(BUILD, folder)
    change(os.path.join(folder, "game.data"))
    return folder


def truncate(path):
    with open(path, "r+b") as f:
        f.truncate(os.path.getsize(path) // 2)


# Things that break the page before or under the game, each with the one message it must show.
NO_WEBGL2 = """HTMLCanvasElement.prototype.getContext = ((get) => function (type, ...rest) {
  return type === 'webgl2' ? null : get.call(this, type, ...rest); })(
  HTMLCanvasElement.prototype.getContext);"""
BLOCKED_STORAGE = """Object.defineProperty(window, 'indexedDB', { get() {
  throw new DOMException('The operation is insecure.', 'SecurityError'); } });"""


@unittest.skipIf(SKIP_REASON, SKIP_REASON)
class WebBadInput(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = Browser().__enter__()
        cls.scratch = tempfile.mkdtemp(prefix="game-web-bad-")

    @classmethod
    def tearDownClass(cls):
        cls.browser.__exit__()
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def message(self, page):
        return page.wait_for("the page's message", lambda: page.evaluate(
            "(m => m && m.style.display === 'block' && m.textContent)("
            "document.getElementById('message'))"))

    def test_a_broken_page_says_why_once_on_the_page_and_in_the_console(self):
        cases = [
            ("missing data file", lambda p: os.remove(p), None, "game.data is missing"),
            ("missing code file", lambda p: os.remove(os.path.join(os.path.dirname(p),
                                                                   "game.wasm")),
             None, "game.wasm is missing"),
            ("truncated data file", truncate, None, "data file is damaged"),
            ("no WebGL 2", lambda p: None, NO_WEBGL2, "WebGL 2 is not available"),
        ]
        for name, change, script, expected in cases:
            with self.subTest(name):
                folder = copy_build(tempfile.mkdtemp(dir=self.scratch), change)
                with Server(folder) as server:
                    page = self.browser.page()
                    try:
                        if script:
                            page.call("Page.addScriptToEvaluateOnNewDocument", source=script)
                        page.open(server.url())
                        self.assertIn(expected, self.message(page))
                        page.pump(0.5)
                        said = [line for line in page.console if expected in line]
                        self.assertEqual(len(said), 1, page.console)
                    finally:
                        page.close()

    def test_blocked_storage_plays_on_and_says_progress_is_not_kept(self):
        with Server(BUILD) as server:
            page = self.browser.page()
            try:
                page.call("Page.addScriptToEvaluateOnNewDocument", source=BLOCKED_STORAGE)
                page.open(server.url("?trace-events"))
                page.wait_console("ui show StartMenu")
                self.assertIn("Progress will not be kept", self.message(page))
            finally:
                page.close()

    def test_a_full_quota_says_so_once_and_the_game_plays_on(self):
        with Server(BUILD) as server:
            origin = server.base.rstrip("/")
            page = self.browser.page()
            try:
                page.call("Storage.overrideQuotaForOrigin", origin=origin, quotaSize=1)
                page.open(server.url("?trace-events&exec=addgems 300&exec=win"))
                page.wait_console("event Events.Progression.Win")
                self.assertIn("storage for this page is full", self.message(page))
                page.wait_console("Could not write save")
                page.pump(2)
                said = [line for line in page.console if "Could not write save" in line]
                self.assertEqual(len(said), 1, "said once for a spell of failed saves")
                page.wait_console("ui show WinMenu")
            finally:
                page.call("Storage.overrideQuotaForOrigin", origin=origin)
                page.close()

    def test_a_second_tab_is_refused_with_a_message(self):
        with Server(BUILD) as server:
            first = self.browser.page()
            second = None
            try:
                first.open(server.url("?trace-events"))
                first.wait_console("ui show StartMenu")
                second = self.browser.page()
                second.open(server.url("?trace-events"))
                self.assertIn("already open in another tab", self.message(second))
            finally:
                if second:
                    second.close()
                first.close()


if __name__ == "__main__":
    if SKIP_REASON:
        print("web tests skipped:", SKIP_REASON)
        sys.exit(77)  # CTest's skip status for these tests
    unittest.main(verbosity=2)
