#!/usr/bin/env python3
"""Serves the browser build of the game (build/web/app by default) for a browser or a phone.

    tools/web_serve.py                      # http://127.0.0.1:8080/
    tools/web_serve.py --host 0.0.0.0       # a phone on the same network

Only what the page needs: its files with the right types (application/wasm, which the
browser's streaming compile insists on; the app manifest's own type), gzip for the large ones
when the browser takes it, and no HTTP caching. The page's service worker (sw.js) keeps one
build for offline play; a rebuilt game replaces it once no tab of the old one is open. The
build runs on one thread, so no cross-origin isolation headers are needed. 127.0.0.1 is a
secure context, so the service worker and notifications work there; a phone on the network
gets them only over https.
"""
import argparse
import functools
import gzip
import http.server
import os
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".jpg": "image/jpeg",
    ".svg": "image/svg+xml",
    ".webmanifest": "application/manifest+json",
}
COMPRESS_FROM = 16 * 1024  # smaller files are sent as they are


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def __init__(self, *args, gzip_cache, **kwargs):
        self.gzip_cache = gzip_cache
        super().__init__(*args, **kwargs)

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def do_GET(self):
        if self.path in ("/", "/index.html") or self.path.startswith("/?"):
            query = self.path[self.path.find("?"):] if "?" in self.path else ""
            self.send_response(302)
            self.send_header("Location", "/game.html" + query)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        path = self.translate_path(self.path)
        wants_gzip = "gzip" in self.headers.get("Accept-Encoding", "")
        if wants_gzip and os.path.isfile(path) and os.path.getsize(path) >= COMPRESS_FROM:
            body = self.compressed(path)
            ext = os.path.splitext(path)[1]
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(ext, self.guess_type(path)))
            self.send_header("Content-Encoding", "gzip")
            # The page's progress bar counts decoded bytes; Content-Length counts sent ones.
            self.send_header("X-Decoded-Length", str(os.path.getsize(path)))
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        super().do_GET()

    def compressed(self, path):
        stamp = os.stat(path).st_mtime_ns
        cached = self.gzip_cache.get(path)
        if not cached or cached[0] != stamp:
            with open(path, "rb") as f:
                cached = (stamp, gzip.compress(f.read(), compresslevel=6))
            self.gzip_cache[path] = cached
        return cached[1]

    def log_message(self, fmt, *args):
        if not self.server.quiet:
            super().log_message(fmt, *args)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dir", default=os.path.join(here, "..", "build", "web", "app"),
                        help="the folder with game.html (default: build/web/app)")
    parser.add_argument("--host", default="127.0.0.1",
                        help="address to listen on (default 127.0.0.1; 0.0.0.0 for a phone)")
    parser.add_argument("--port", type=int, default=8080, help="0 picks a free port")
    parser.add_argument("--quiet", action="store_true", help="do not log each request")
    args = parser.parse_args()
    folder = os.path.abspath(args.dir)
    if not os.path.isfile(os.path.join(folder, "game.html")):
        sys.exit(f"web_serve: no game.html in {folder}: build the web preset first "
                 "(tools/web_setup.sh, cmake --preset web, cmake --build --preset web)")
    handler = functools.partial(Handler, directory=folder, gzip_cache={})
    server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    server.quiet = args.quiet
    host, port = server.server_address[:2]
    shown = "127.0.0.1" if host in ("0.0.0.0", "") else host
    print(f"Serving {folder} at http://{shown}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
