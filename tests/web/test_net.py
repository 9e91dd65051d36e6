"""The browser build's web requests, promo video and connectivity, in a real headless Chromium.

The reference promo server (tools/promo_server.py) runs here on a free port of 127.0.0.1 over TLS
with a test authority of its own; the browser trusts exactly its certificate's key (the desktop
tests trust the authority's file instead). The page is a copy of build/web whose packed
configuration names that server.
    /usr/bin/python3 tests/web/test_net.py [WebNet.test_...]
"""
import base64
import hashlib
import json
import os
import shutil
import ssl
import subprocess
import sys
import tempfile
import threading
import unittest
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from browser import ROOT, Browser, Server  # noqa: E402
from test_web import BUILD, NEXT, SKIP_REASON, TAP_TO_PLAY  # noqa: E402

sys.path.insert(0, os.path.join(ROOT, "tools"))
import promo_server  # noqa: E402

CONFIG = os.path.join(ROOT, "assets", "configs", "TovrenConfig.json")
# The cross-promotion panel on the 412 x 915 phone, in CSS pixels (its video, not its texts).
PANEL_VIDEO = {"x": 18, "y": 740, "width": 68, "height": 60, "scale": 1}
VIDEO_CAP = 32 << 20  # TovrenAdManager::MAX_VIDEO_BYTES


def spki_hash(cert):
    """The base64 SHA-256 of the certificate's public key, as Chromium's allow list takes it."""
    run = lambda args, data=None: subprocess.run(args, input=data, capture_output=True,
                                                 check=True).stdout
    public = run(["openssl", "x509", "-in", cert, "-pubkey", "-noout"])
    der = run(["openssl", "pkey", "-pubin", "-outform", "der"], public)
    return base64.b64encode(hashlib.sha256(der).digest()).decode()


def page_pointing_at(promo_base, into):
    """A copy of the build whose packed TovrenConfig asks promo_base, written in place in the
    data file (the same length: the compact document padded with spaces)."""
    folder = os.path.join(into, "app")
    shutil.copytree(BUILD, folder)
    with open(CONFIG, "rb") as f:
        original = f.read()
    config = json.loads(original)
    config["fields"]["configServerAddress"] = promo_base
    text = json.dumps(config, separators=(",", ":")).encode()
    text += b" " * (len(original) - len(text))
    data_file = os.path.join(folder, "game.data")
    with open(data_file, "rb") as f:
        data = f.read()
    assert data.count(original) == 1, "the packed TovrenConfig was not found in game.data"
    with open(data_file, "wb") as f:
        f.write(data.replace(original, text))
    return folder


def document(base, ads):
    body = json.dumps({"str": "store/", "dl": base + "/videos/", "ads": ads}).encode()
    return body, '"' + hashlib.sha256(body).hexdigest()[:16] + '"'


def ad(ad_id):
    return {"adId": ad_id, "gName": "Game " + ad_id, "gId": "com.example." + ad_id.split(".")[0],
            "strSuff": "x"}


class HostileHandler(promo_server.Handler):
    """The reference server, plus videos that misbehave."""

    def do_GET(self):
        path = urllib.parse.urlsplit(self.path).path
        self.server.asked.append(path)
        if path == "/videos/huge-declared.mp4":
            return self.huge(declared=True)
        if path == "/videos/huge-streamed.mp4":
            return self.huge(declared=False)
        if path == "/videos/broken.mp4":
            return self.answer(b"\x00\x00\x00\x18ftypmp42" + bytes(range(256)) * 64)
        if path == "/videos/short.mp4":
            return self.answer(bytes(4096), declared=8192)
        if path == "/videos/stall.mp4":
            self.server.release.wait(120)  # never answers while the test runs
            return None
        return super().do_GET()

    def answer(self, body, declared=None):
        self.send_response(200)
        self.send_header("Content-Type", "video/mp4")
        self.send_header("Content-Length", str(declared or len(body)))
        self.end_headers()
        self.wfile.write(body)
        self.close_connection = True  # a body short of its length ends with the connection

    def huge(self, declared):
        self.send_response(200)
        self.send_header("Content-Type", "video/mp4")
        if declared:
            self.send_header("Content-Length", str(VIDEO_CAP + 1))
        self.end_headers()
        chunk = bytes(1 << 20)
        try:
            for _ in range(VIDEO_CAP // len(chunk) + 1):
                self.wfile.write(chunk)
            self.wfile.write(b"x")
        except (OSError, ssl.SSLError):
            pass  # the page stopped reading, as it must

    def log_message(self, fmt, *args):
        pass


@unittest.skipIf(SKIP_REASON, SKIP_REASON)
class WebNet(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="game-web-net-")
        _, cert, key = promo_server.make_certificates(os.path.join(cls.scratch, "tls"))
        cls.promo, cls.promo_base = promo_server.make_server(0, cert, key, handler=HostileHandler)
        cls.promo.asked = []
        cls.promo.release = threading.Event()
        threading.Thread(target=cls.promo.serve_forever, daemon=True).start()
        cls.server = Server(page_pointing_at(cls.promo_base, cls.scratch)).__enter__()
        cls.browser = Browser(["--ignore-certificate-errors-spki-list=" + spki_hash(cert)]
                              ).__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.browser.__exit__()
        cls.server.__exit__()
        cls.promo.release.set()
        cls.promo.shutdown()
        cls.promo.server_close()
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def setUp(self):
        self.promo.document = promo_server.make_document(self.promo_base, 1)
        self.promo.asked.clear()
        self.page = self.browser.page()

    def tearDown(self):
        self.page.close()

    def fresh(self):
        self.page.call("Storage.clearDataForOrigin", origin=self.server.base.rstrip("/"),
                       storageTypes="all")

    def start(self, query="?trace-events"):
        self.page.open(self.server.url(query))
        return self.page.wait_console("ui show StartMenu")

    def panel(self):
        shot = self.page.call("Page.captureScreenshot", format="png", clip=PANEL_VIDEO)
        return base64.b64decode(shot["data"])

    def test_the_promo_document_and_its_videos_come_from_the_server_and_play(self):
        page = self.page
        self.fresh()
        self.start()
        page.wait_console("Cross-promotion configuration received: 3 ads")
        for ad_id, *_ in promo_server.GAMES:
            page.wait_console(f'Cross-promotion video "{ad_id}" downloaded')
        page.wait_saved()
        # The next start asks with the entity tag it kept: the page may send If-None-Match and
        # read the ETag of another origin only as the server allows (CORS).
        page.reload()
        page.wait_console("ui show StartMenu")
        page.wait_console("Cross-promotion configuration unchanged (304)")
        # The server's list replaced the shipped one whole: what shows is a downloaded video.
        page.pump(1.5)
        first = self.panel()
        page.pump(0.5)
        second = self.panel()
        with open(os.path.join(tempfile.gettempdir(), "web-promo-panel.png"), "wb") as f:
            f.write(second)
        self.assertNotEqual(first, second, "the panel's video moves")
        self.assertGreater(page.distinct_colours(second), 20, "the panel shows a picture")
        errors = [line for line in page.console if "[error]" in line]
        self.assertEqual(errors, [])

    def test_a_hostile_server_is_refused_and_never_holds_up_the_frames(self):
        cases = [
            ("a declared length over the cap", [ad("huge-declared.mp4")],
             ['Cross-promotion video "huge-declared.mp4": TooLarge']),
            ("a body streamed past the cap", [ad("huge-streamed.mp4")],
             ['Cross-promotion video "huge-streamed.mp4": TooLarge']),
            ("a body that stops short of its length", [ad("short.mp4")],
             ['Cross-promotion video "short.mp4": Truncated']),
            ("adIds that are not plain file names", [ad("../escape.mp4"), ad("a/b.mp4"),
                                                    ad(".hidden.mp4"), ad("tower-rush.mp4")],
             ['adId "../escape.mp4" refused', 'adId "a/b.mp4" refused',
              'adId ".hidden.mp4" refused']),
            ("a video that does not decode", [ad("broken.mp4")],
             ['Video "/data/Tovren/broken.mp4" cannot be played', "the ad is skipped"]),
        ]
        for name, ads, expected in cases:
            with self.subTest(name):
                self.promo.document = document(self.promo_base, ads)
                self.promo.asked.clear()
                self.fresh()
                self.start()
                for text in expected:
                    self.page.wait_console(text)
                self.page.pump(0.5)
                said = [line for line in self.page.console if expected[0] in line]
                self.assertEqual(len(said), 1, "said once")
                self.assertFalse([p for p in self.promo.asked if ".." in p or "/a/" in p
                                  or "/." in p], self.promo.asked)

        # A download that never answers: the game plays on meanwhile, and gives up in time.
        self.promo.document = document(self.promo_base, [ad("stall.mp4")])
        self.fresh()
        self.start()
        self.page.wait_for("the stalled download", lambda: "/videos/stall.mp4" in self.promo.asked)
        frames = self.page.evaluate("Module._game_frame_stats(0, 0)")
        self.page.tap_until(TAP_TO_PLAY, "event Events.Progression.Start")
        self.page.pump(3)
        # A main loop held by the request would show none (this machine draws at 8 to 30 fps).
        self.assertGreater(self.page.evaluate("Module._game_frame_stats(0, 0)") - frames, 10)
        self.page.wait_console('Cross-promotion video "stall.mp4": Timeout', timeout=20)

    def connectivity_query(self, test_page):
        return ("?trace-events&exec=" + urllib.parse.quote("connectivity.testpage " + test_page) +
                "&exec=" + urllib.parse.quote("connectivity.require true") + "&exec=win")

    def next_level_shows_the_overlay(self):
        """Taps the win menu's next button; whether the next level's start is covered."""
        since = self.page.tap_until(NEXT, "event Events.Core.Init")
        self.page.pump(0.5)
        return any("ui show NoInternetOverlay" in line for line in self.page.console[since:])

    def test_test_pages_outside_the_allowed_schemes_count_as_no_connection(self):
        own_page = self.server.url()
        cases = [("the page's own address", own_page, False),
                 ("a data address", "data:text/plain,hello", True),
                 ("a file", "file:///etc/hostname", True),
                 ("script", "javascript:void(0)", True),
                 ("ftp", "ftp://127.0.0.1/", True),
                 ("plain http to another host", "http://192.0.2.1/", True)]
        for name, test_page, refused in cases:
            with self.subTest(name):
                self.fresh()
                self.start(self.connectivity_query(test_page))
                self.page.wait_console("ui show WinMenu")
                self.assertEqual(self.next_level_shows_the_overlay(), refused)

    def test_going_offline_shows_the_overlay_at_the_next_level_and_online_hides_it(self):
        page = self.page
        self.promo.document = document(self.promo_base, [])  # no downloads to go offline
        self.fresh()
        self.start(self.connectivity_query(self.server.url()))
        page.wait_console("ui show WinMenu")
        page.wait_console("Cross-promotion configuration received: 0 ads")
        page.call("Network.enable")
        page.call("Network.emulateNetworkConditions", offline=True, latency=0,
                  downloadThroughput=-1, uploadThroughput=-1)
        try:
            self.assertFalse(page.evaluate("navigator.onLine"))
            # A connected device tests again after 20 s of the game's unscaled time; the level in
            # play is left alone.
            page.wait_for("a test pass offline", lambda: page.evaluate(
                "Module.gameNetStats.offline > 0"), timeout=120)
            self.assertTrue(self.next_level_shows_the_overlay())
            since = len(page.console)
            page.tap(*TAP_TO_PLAY)
            page.pump(1.5)
            self.assertFalse([line for line in page.console[since:]
                              if "Progression.Start" in line], "the overlay holds the level")
        finally:
            page.call("Network.emulateNetworkConditions", offline=False, latency=0,
                      downloadThroughput=-1, uploadThroughput=-1)
        page.wait_console("ui hide NoInternetOverlay", since=since, timeout=30)
        self.page.tap_until(TAP_TO_PLAY, "event Events.Progression.Start")


if __name__ == "__main__":
    if SKIP_REASON:
        print("web tests skipped:", SKIP_REASON)
        sys.exit(77)  # CTest's skip status for these tests
    unittest.main(verbosity=2)
