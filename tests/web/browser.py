"""A headless Chromium driven over the DevTools protocol, emulating a phone, and the local
server of the browser build: what the browser tests and the benchmark script stand on.

    with Server(build_dir) as server, Browser() as browser:
        page = browser.page()
        page.open(server.url("?trace-events"))
        page.wait_console("ui show StartMenu")
        page.tap(206, 600)
"""
import base64
import itertools
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

import websocket

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
# The phone the game is made for: 412 x 915 CSS pixels at 2.625 device pixels each.
PHONE = {"width": 412, "height": 915, "deviceScaleFactor": 2.625, "mobile": True}


class Timeout(AssertionError):
    pass


class Server:
    """tools/web_serve.py on a free port of 127.0.0.1."""

    def __init__(self, folder):
        self.folder = folder

    def __enter__(self):
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(ROOT, "tools", "web_serve.py"), "--dir", self.folder,
             "--port", "0", "--quiet"], stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        match = re.search(r"http://[\d.]+:\d+/", line)
        if not match:
            self.process.kill()
            raise RuntimeError("the server did not start: " + line)
        self.base = match.group(0)
        return self

    def url(self, query=""):
        return self.base + "game.html" + query

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.process.stdout.close()


def chromium_binary():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


class Browser:
    """One headless Chromium with a fresh profile; WebGL 2 on the CPU through SwiftShader."""

    def __init__(self, extra_args=()):
        self.extra_args = list(extra_args)

    def __enter__(self):
        self.profile = tempfile.mkdtemp(prefix="game-web-profile-")
        args = [chromium_binary(), "--headless=new", "--use-angle=swiftshader",
                "--enable-unsafe-swiftshader", "--remote-debugging-port=0",
                "--user-data-dir=" + self.profile, "--no-first-run",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--disable-quic", "--no-default-browser-check",
                "--disable-features=Translate,MediaRouter", "--mute-audio",
                "--autoplay-policy=user-gesture-required",
                "--window-size=412,915"] + self.extra_args
        if os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
        args.append("about:blank")
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.time() + 30
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if time.time() > deadline or self.process.poll() is not None:
                self.__exit__()
                raise RuntimeError("Chromium did not start")
            time.sleep(0.05)
        with open(port_file) as f:
            self.port = int(f.readline())
        return self

    def page(self):
        """A new tab, emulating the phone with touch."""
        with urllib.request.urlopen(urllib.request.Request(
                f"http://127.0.0.1:{self.port}/json/new?about:blank", method="PUT")) as r:
            target = json.load(r)
        return Page(target["webSocketDebuggerUrl"], target["id"], self)

    def __exit__(self, *exc):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    def __init__(self, ws_url, target_id, browser):
        self.ws = websocket.create_connection(ws_url, timeout=60, suppress_origin=True)
        self.target_id = target_id
        self.browser = browser
        self.ids = itertools.count(1)
        self.events = []
        self.console = []  # lines the page printed, in order
        self.call("Runtime.enable")
        self.call("Page.enable")
        self.call("Emulation.setDeviceMetricsOverride", **PHONE)
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def crash(self):
        """Kills the page's renderer as a phone kills a background tab: no pagehide, no unload."""
        self.ws.send(json.dumps({"id": next(self.ids), "method": "Page.crash"}))
        self.ws.close()
        urllib.request.urlopen(f"http://127.0.0.1:{self.browser.port}/json/close/{self.target_id}")

    def close(self):
        if not self.ws.connected:
            return
        try:
            self.call("Page.close")
        except Exception:
            pass
        self.ws.close()

    # The protocol.
    def call(self, method, **params):
        call_id = next(self.ids)
        self.ws.send(json.dumps({"id": call_id, "method": method, "params": params}))
        while True:
            message = self.receive(60)
            if message.get("id") == call_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})

    def receive(self, timeout):
        self.ws.settimeout(timeout)
        message = json.loads(self.ws.recv())
        if "method" in message:
            self.on_event(message)
        return message

    def on_event(self, message):
        if message["method"] == "Runtime.consoleAPICalled":
            args = message["params"]["args"]
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in args)
            self.console.extend(text.split("\n"))
        elif message["method"] == "Runtime.exceptionThrown":
            details = message["params"]["exceptionDetails"]
            self.console.append("exception: " + details.get("exception", {}).get(
                "description", details.get("text", "")))
        self.events.append(message)

    def pump(self, seconds):
        """Handles events for a while."""
        end = time.time() + seconds
        while time.time() < end:
            try:
                self.receive(max(0.01, end - time.time()))
            except websocket.WebSocketTimeoutException:
                pass

    def evaluate(self, expression, await_promise=False):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=await_promise)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, what, predicate, timeout=60):
        end = time.time() + timeout
        while True:
            found = predicate()
            if found:
                return found
            if time.time() > end:
                tail = "\n".join(self.console[-40:])
                raise Timeout(f"timed out waiting for {what}; the page's last lines:\n{tail}")
            self.pump(0.05)

    def wait_console(self, text, timeout=60, since=0):
        """The index of the first console line from `since` on that contains text."""
        def find():
            for i in range(since, len(self.console)):
                if text in self.console[i]:
                    return i + 1
            return None
        return self.wait_for(repr(text), find, timeout) - 1

    def tap_until(self, point, text, tries=4):
        """Taps until the page prints text (a screen takes taps once it has come in, as a player
        taps again when the first tap came too early); the index of that line."""
        since = len(self.console)
        for _ in range(tries):
            self.tap(*point)
            try:
                return self.wait_console(text, timeout=3, since=since)
            except AssertionError:
                continue
        return self.wait_console(text, timeout=1, since=since)

    def wait_saved(self, quiet=1.2):
        """Until the data folder has reached IndexedDB: no flush for `quiet` seconds."""
        last, since = None, None
        while True:
            committed = self.evaluate("Module.gameStore.committed")
            if committed != last:
                last, since = committed, time.time()
            elif time.time() - since >= quiet and committed > 0:
                return
            self.pump(0.1)

    def open(self, url):
        self.console.clear()
        self.call("Page.navigate", url=url)

    def reload(self):
        self.console.clear()
        self.call("Page.reload", ignoreCache=True)

    # Touch, in CSS pixels from the page's top left.
    def touch(self, kind, points):
        self.call("Input.dispatchTouchEvent", type=kind,
                  touchPoints=[{"x": x, "y": y, "id": i, "radiusX": 4, "radiusY": 4}
                               for i, (x, y) in points])

    def tap(self, x, y, hold=0.08):
        self.touch("touchStart", [(0, (x, y))])
        self.pump(hold)
        self.touch("touchEnd", [])

    def screenshot(self, path=None):
        data = base64.b64decode(self.call("Page.captureScreenshot", format="png")["data"])
        if path:
            with open(path, "wb") as f:
                f.write(data)
        return data

    def distinct_colours(self, png):
        """How many different colours the PNG has (decoded by the page itself)."""
        data = base64.b64encode(png).decode()
        return self.evaluate(f"""
          (async () => {{
            const image = new Image();
            image.src = 'data:image/png;base64,{data}';
            await image.decode();
            const c = new OffscreenCanvas(image.width, image.height);
            const g = c.getContext('2d');
            g.drawImage(image, 0, 0);
            const px = g.getImageData(0, 0, image.width, image.height).data;
            const seen = new Set();
            for (let i = 0; i < px.length; i += 4 * 7) seen.add((px[i] << 16) | (px[i+1] << 8) | px[i+2]);
            return seen.size;
          }})()""", await_promise=True)
