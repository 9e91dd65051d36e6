"""The phone's services in the browser build and the installable app, in headless Chromium.

Run by CTest (label `web`) against build/web; skipped with a message when that build is absent.
    /usr/bin/python3 tests/web/test_services.py [WebServices | WebApp.test_...]
"""
import json
import os
import re
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import ROOT, Browser, Server  # noqa: E402
from test_web import BUILD, SKIP_REASON, TAP_TO_PLAY, ServedGame  # noqa: E402

# The start menu's buttons on the 412 x 915 phone, in CSS pixels.
SHARE = (107, 112)
RATE = (189, 850)  # unlocked from level 3 on, where the bar rests
STORE_PAGE = "https://play.google.com/store/apps/details?id=com.stickmanarmy.game"
SHARE_TEXT = ("Have you ever played Stickman Army?\nDownload it for free from here:\n" +
              STORE_PAGE + "\n\n#StickmanArmy")

# Stand-ins a page script puts in place of what headless Chromium lacks, recording the calls.
RECORD_SHARES = """window.shares = [];
navigator.share = (data) => {
  const files = (data.files || []).map((f) => ({ name: f.name, type: f.type, size: f.size }));
  window.shares.push({ title: data.title, text: data.text, files });
  return Promise.resolve();
};
navigator.canShare = (data) => true;"""
NO_SHARE_SHEET = "delete Navigator.prototype.share; delete Navigator.prototype.canShare;"
RECORD_VIBRATIONS = """window.vibrations = [];
navigator.vibrate = (pattern) => { window.vibrations.push([].concat(pattern)); return true; };"""
RECORD_PERMISSION_ASKS = """window.permissionAsks = 0;
Notification.requestPermission = () => { window.permissionAsks++; return Promise.resolve('default'); };"""


def started(page, server, query="?trace-events", scripts=(), level=None):
    for source in scripts:
        page.call("Page.addScriptToEvaluateOnNewDocument", source=source)
    if level:
        query += f"&exec=level%20{level}"
    page.open(server.url(query))
    since = page.wait_console(f"levelNumber={level}") if level else 0
    page.wait_console("ui show StartMenu", since=since)


def tap_until(page, point, predicate, what, tries=4):
    """Taps until predicate holds: a menu takes taps once it has come in."""
    for _ in range(tries):
        page.tap(*point)
        try:
            return page.wait_for(what, predicate, timeout=3)
        except AssertionError:
            continue
    return page.wait_for(what, predicate, timeout=1)


def cached_file_count():
    with open(os.path.join(BUILD, "sw.js")) as f:
        return len(re.findall(r"'[^']+'", re.search(r"const FILES = \[(.*)\];", f.read()).group(1)))


def worker_ready(page, build=None):
    """Until the service worker is active and holds every file of the build (the given one, or
    any), alone; its cache's name back."""
    return page.wait_for("the service worker's cache", lambda: page.evaluate("""
      (async () => {
        const r = await navigator.serviceWorker.getRegistration();
        if (!r || !r.active) return false;
        const names = (await caches.keys()).filter((n) => n.startsWith('stickman-army-'));
        if (names.length !== 1 || (%s && names[0] !== 'stickman-army-' + %s)) return false;
        const keys = await (await caches.open(names[0])).keys();
        return keys.length === %d && names[0];
      })()""" % (json.dumps(bool(build)), json.dumps(build), cached_file_count()),
        await_promise=True), timeout=90)


@unittest.skipIf(SKIP_REASON, SKIP_REASON)
class WebServices(ServedGame):
    def setUp(self):
        super().setUp()
        self.page.call("Browser.resetPermissions")

    def test_share_sends_the_text_and_image_or_copies_the_text_without_a_share_sheet(self):
        page = self.page
        started(page, self.server, scripts=[RECORD_SHARES])
        shares = tap_until(page, SHARE, lambda: page.evaluate("window.shares"), "the share sheet")
        icon = {"name": "Icon.jpg", "type": "image/jpeg",
                "size": os.path.getsize(os.path.join(ROOT, "assets", "Icon.jpg"))}
        self.assertEqual(shares, [{"title": "Share Stickman Army", "text": SHARE_TEXT,
                                   "files": [icon]}])

        page.close()  # one game per browser
        self.page = page = self.browser.page()
        page.call("Browser.grantPermissions", origin=self.origin,
                  permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])
        started(page, self.server, scripts=[NO_SHARE_SHEET])
        tap_until(page, SHARE, lambda: any("Link copied" in line for line in page.console),
                  "the note that the text was copied")
        self.assertEqual(page.evaluate("navigator.clipboard.readText()", await_promise=True),
                         SHARE_TEXT)
        self.assertIn("copied", page.evaluate("document.getElementById('game-toast').textContent"))

    def test_vibration_plays_each_pulse_pattern(self):
        cases = [("win", [40, 410, 40, 635, 40, 110, 40, 110, 40]), ("fail", [30])]
        for command, pattern in cases:
            with self.subTest(command):
                started(self.page, self.server, "?trace-events&exec=" + command,
                        scripts=[RECORD_VIBRATIONS])
                self.page.wait_console("haptics pulse")
                self.assertEqual(self.page.wait_for("a vibration", lambda: self.page.evaluate(
                    "window.vibrations")), [pattern])

    def test_the_rate_button_opens_the_store_page_in_a_new_tab(self):
        started(self.page, self.server, level=3)

        def store_tabs():
            return [t for t in self.browser.targets() if t["url"].startswith(STORE_PAGE)]
        opened = tap_until(self.page, RATE, store_tabs, "the store's tab", tries=8)
        self.assertEqual([t["url"] for t in opened], [STORE_PAGE])
        for tab in opened:
            self.browser.close_target(tab["id"])

    def test_permission_is_asked_at_the_players_first_tap_not_on_load(self):
        started(self.page, self.server, scripts=[RECORD_PERMISSION_ASKS])
        self.page.pump(1.5)
        self.assertEqual(self.page.evaluate("window.permissionAsks"), 0)
        self.page.tap(*TAP_TO_PLAY)
        self.page.wait_for("the question", lambda: self.page.evaluate("window.permissionAsks"))

    def test_due_notifications_show_when_allowed_and_none_when_denied(self):
        for setting in ("granted", "denied"):
            with self.subTest(setting):
                self.page.call("Browser.setPermission", origin=self.origin,
                               permission={"name": "notifications"}, setting=setting)
                started(self.page, self.server)
                worker_ready(self.page)
                # A month later: the notifications the game scheduled are all due.
                self.page.evaluate("""(() => { const now = Date.now.bind(Date);
                  Date.now = () => now() + 31 * 24 * 3600 * 1000; })()""")
                shown = self.page.evaluate
                if setting == "granted":
                    titles = self.page.wait_for("a notification", lambda: shown("""
                      navigator.serviceWorker.ready.then((r) => r.getNotifications())
                        .then((list) => list.map((n) => n.title))""", await_promise=True))
                    self.assertTrue(all(titles), titles)
                else:
                    self.page.wait_console("Notifications are logged: the player did not allow")
                    self.assertEqual(shown("navigator.serviceWorker.ready.then((r) => "
                                           "r.getNotifications()).then((l) => l.length)",
                                           await_promise=True), 0)
                    said = [l for l in self.page.console if "Notifications are logged" in l]
                    self.assertEqual(len(said), 1, "said once")


@unittest.skipIf(SKIP_REASON, SKIP_REASON)
class WebApp(unittest.TestCase):
    """The installable app: its manifest, and the service worker's offline copy of one build."""

    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="game-web-app-")
        self.build = os.path.join(self.scratch, "app")
        shutil.copytree(BUILD, self.build)
        self.browser = Browser().__enter__()

    def tearDown(self):
        self.browser.__exit__()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def test_the_manifest_makes_an_installable_portrait_app(self):
        with open(os.path.join(self.build, "manifest.webmanifest")) as f:
            manifest = json.load(f)
        self.assertEqual((manifest["display"], manifest["orientation"]), ("standalone", "portrait"))
        for icon in manifest["icons"]:
            with open(os.path.join(self.build, icon["src"]), "rb") as f:
                self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n", icon["src"])
        with Server(self.build) as server:
            page = self.browser.page()
            started(page, server)
            errors = page.call("Page.getAppManifest").get("errors", [])
            self.assertEqual(errors, [])

    def test_the_game_loads_offline_from_the_cache_and_a_new_build_installs_beside_it(self):
        server = Server(self.build).__enter__()
        port = server.base
        page = self.browser.page()
        started(page, server)
        first = worker_ready(page)
        page.close()
        server.__exit__()  # no network at all now

        page = self.browser.page()
        page.open(port + "game.html?trace-events")
        page.wait_console("ui show StartMenu")
        page.close()

        # A new build on the same address.
        with open(os.path.join(self.build, "sw.js")) as f:
            worker = f.read()
        worker = re.sub(r"const BUILD_ID = '\w+'", "const BUILD_ID = 'newbuild'", worker)
        with open(os.path.join(self.build, "sw.js"), "w") as f:
            f.write(worker)
        html = os.path.join(self.build, "game.html")
        with open(html) as f:
            page_text = f.read().replace("<title>Stickman Army</title>", "<title>New</title>")
        with open(html, "w") as f:
            f.write(page_text)
        server = Server(self.build, port=int(port.rsplit(":", 1)[1].strip("/"))).__enter__()
        try:
            # The opening plays the cached build whole while the new one installs into a cache
            # of its own beside it, and waits there to take over.
            page = self.browser.page()
            started(page, server)
            page.wait_for("the new build to be installed", lambda: page.evaluate(
                "navigator.serviceWorker.getRegistration().then((r) => !!r.waiting)",
                await_promise=True), timeout=90)
            self.assertEqual(page.evaluate("document.title"), "Stickman Army")
            caches = page.evaluate("""caches.keys().then((names) => Promise.all(names.map(
              async (n) => [n, (await (await caches.open(n)).keys()).length])))""",
                                   await_promise=True)
            self.assertEqual(sorted(caches), sorted([[first, cached_file_count()],
                                                     ["stickman-army-newbuild",
                                                      cached_file_count()]]))
            page.close()
        finally:
            server.__exit__()


if __name__ == "__main__":
    if SKIP_REASON:
        print("web tests skipped:", SKIP_REASON)
        sys.exit(77)
    unittest.main(verbosity=2)
